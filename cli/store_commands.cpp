#include "store_commands.h"

#include "store_address.h"

#include "core/store_transfer.h"
#include "keyring_passwords.h"
#include "postgres_state_store.h"
#include "sqlite_state_store.h"
#include "store_lock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace merivo::cli {

namespace {

using services::SqliteStateStore;

struct StoreRequest {
    QString command;
    QString file;   // the argument of restore / import
    QString output; // --output of backup / export
    QString store = SqliteStateStore::defaultDatabasePath();
    std::optional<platform::SharedServer> server; // --store named the shared server
};

Outcome badInput(const QString& message) {
    return {BadInput, message};
}

Outcome failed(const QString& message) {
    return {BuildFailed, message};
}

std::optional<StoreRequest> parse(const QStringList& arguments, Outcome& error) {
    StoreRequest request;
    request.command = arguments.value(0);
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--store") || argument == QLatin1String("--output")) {
            if (i + 1 >= arguments.size()) {
                error = badInput(QStringLiteral("option %1 needs a value").arg(argument));
                return std::nullopt;
            }
            (argument == QLatin1String("--store") ? request.store : request.output) = arguments.at(++i);
        } else if (argument.startsWith(QLatin1String("--")) || !request.file.isEmpty()) {
            error = badInput(QStringLiteral("unexpected argument '%1' (see merivo --help)").arg(argument));
            return std::nullopt;
        } else {
            request.file = argument;
        }
    }
    const bool wantsOutput = request.command == QLatin1String("backup") || request.command == QLatin1String("export");
    if (wantsOutput && (request.output.isEmpty() || !request.file.isEmpty())) {
        error = badInput(QStringLiteral("use: merivo %1 --output FILE [--store PATH]").arg(request.command));
        return std::nullopt;
    }
    if (!wantsOutput && (request.file.isEmpty() || !request.output.isEmpty())) {
        error = badInput(QStringLiteral("use: merivo %1 FILE [--store PATH]").arg(request.command));
        return std::nullopt;
    }
    const auto address = readStoreAddress(request.store);
    if (const QString* refusal = std::get_if<QString>(&address)) {
        error = badInput(*refusal);
        return std::nullopt;
    }
    request.server = std::get<StoreAddress>(address).server;
    if (request.server && request.command == QLatin1String("restore")) {
        error = badInput(QStringLiteral("restore replaces a store file; to bring a store to the server, export it "
                                        "and import the file there"));
        return std::nullopt;
    }
    return request;
}

// Restore and import replace what a running program holds in memory and would write back.
std::optional<Outcome> refuseWhileRunning(services::StoreLock& lock, const QString& store) {
    if (lock.tryLock())
        return std::nullopt;
    return failed(QStringLiteral("Merivo is running on %1; close it first").arg(QDir::toNativeSeparators(store)));
}

// The shared server's store, with the password the program would use: the keyring's, or none,
// so that libpq takes it from ~/.pgpass.
std::unique_ptr<platform::StateStore> openStore(const StoreRequest& request) {
    if (!request.server)
        return std::make_unique<SqliteStateStore>(request.store);
    const QString password = services::readKeyringPasswordNow(*request.server).value_or(QString());
    return std::make_unique<services::PostgresStateStore>(*request.server, password);
}

// Every row of `records` written as they are into a store that holds nothing yet.
platform::StoreChanges copyOf(const platform::StoredRecords& records) {
    platform::StoreChanges changes;
    for (platform::OfferRow row : records.offers) {
        row.revision = 0;
        changes.offers.append(row);
    }
    changes.prices = records.prices;
    changes.settings = records.settings;
    changes.keepsNumbers = true;
    return changes;
}

// A copy of the server's archive as a new local store file, which `restore` can put in place.
Outcome backupServer(const StoreRequest& request) {
    if (QFileInfo::exists(request.output))
        return badInput(QStringLiteral("%1 exists already; a backup never writes over a file").arg(request.output));
    const platform::StoreResult<platform::StoredRecords> loaded = openStore(request)->load();
    if (!loaded.ok())
        return failed(QStringLiteral("the store cannot be read: ") + loaded.problem().description);
    SqliteStateStore copy(request.output);
    const platform::StoreResult<> written = copy.apply(copyOf(loaded.value()));
    if (!written.ok()) {
        QFile::remove(request.output);
        return failed(QStringLiteral("cannot write %1: %2").arg(request.output, written.problem().description));
    }
    return {};
}

// What the server held before an import replaced it, as an export beside the local backups.
platform::StoreResult<> keepServerCopy(const platform::StoredRecords& current) {
    const QString folder = QFileInfo(SqliteStateStore::defaultDatabasePath()).dir().filePath(QStringLiteral("backups"));
    const QString path =
        QDir(folder).filePath(QStringLiteral("server-before-import-%1.json")
                                  .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))));
    QSaveFile out(path);
    const QByteArray text = exportState(current).text;
    if (!QDir().mkpath(folder) || !out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit())
        return platform::StoreProblem(
            platform::StoreProblem::Kind::WriteRefused,
            QStringLiteral("no copy of the server's archive could be written to %1: %2").arg(path, out.errorString()));
    return {};
}

Outcome backup(const StoreRequest& request) {
    if (request.server)
        return backupServer(request);
    SqliteStateStore store(request.store);
    const platform::StoreResult<> copied = store.copyTo(request.output);
    return copied.ok() ? Outcome{} : failed(copied.problem().description);
}

Outcome restore(const StoreRequest& request) {
    const platform::StoreResult<> sound = SqliteStateStore::check(request.file);
    if (!sound.ok())
        return badInput(QStringLiteral("%1 cannot be restored: %2").arg(request.file, sound.problem().description));
    services::StoreLock lock(request.store);
    if (auto refused = refuseWhileRunning(lock, request.store))
        return *refused;
    SqliteStateStore store(request.store);
    const platform::StoreResult<QString> backup = store.backUp(services::BackupOccasion::BeforeRestore);
    if (!backup.ok())
        return failed(backup.problem().description);
    const platform::StoreResult<> replaced = store.replaceWith(request.file);
    return replaced.ok() ? Outcome{} : failed(replaced.problem().description);
}

Outcome exportStore(const StoreRequest& request) {
    const platform::StoreResult<platform::StoredRecords> loaded = openStore(request)->load();
    if (!loaded.ok())
        return failed(QStringLiteral("the store cannot be read: ") + loaded.problem().description);
    const ExportedState exported = exportState(loaded.value());
    QSaveFile out(request.output);
    if (!out.open(QIODevice::WriteOnly) || out.write(exported.text) != exported.text.size() || !out.commit())
        return failed(QStringLiteral("cannot write %1: %2").arg(request.output, out.errorString()));
    if (!exported.leftOut.isEmpty())
        return {Success, QStringLiteral("%1 stored entries could not be read and were left out (they stay in "
                                        "the store's set_aside table)")
                             .arg(exported.leftOut.size())};
    return {};
}

Outcome importStore(const StoreRequest& request) {
    QFile in(request.file);
    if (!in.open(QIODevice::ReadOnly))
        return badInput(QStringLiteral("cannot read %1: %2").arg(request.file, in.errorString()));
    const auto read = readExportedState(in.readAll());
    if (const QString* refusal = std::get_if<QString>(&read))
        return badInput(QStringLiteral("%1 cannot be imported: %2").arg(request.file, *refusal));
    if (request.server) {
        // Colleagues' programs keep running: they are told of the change like of any save.
        std::unique_ptr<platform::StateStore> server = openStore(request);
        const platform::StoreResult<platform::StoredRecords> current = server->load();
        if (!current.ok())
            return failed(QStringLiteral("the store cannot be read: %1").arg(current.problem().description));
        const platform::StoreResult<> kept = keepServerCopy(current.value());
        if (!kept.ok())
            return failed(kept.problem().description);
        const platform::StoreResult<> written =
            server->apply(replacementChanges(current.value(), std::get<ImportedState>(read)));
        return written.ok() ? Outcome{} : failed(written.problem().description);
    }
    services::StoreLock lock(request.store);
    if (auto refused = refuseWhileRunning(lock, request.store))
        return *refused;
    SqliteStateStore store(request.store);
    // Nothing is written over a store that could not be read; restore replaces such a store.
    const platform::StoreResult<platform::StoredRecords> current = store.load();
    if (!current.ok())
        return failed(QStringLiteral("the store cannot be read: %1").arg(current.problem().description));
    const platform::StoreResult<QString> backup = store.backUp(services::BackupOccasion::BeforeImport);
    if (!backup.ok())
        return failed(backup.problem().description);
    const platform::StoreResult<> written =
        store.apply(replacementChanges(current.value(), std::get<ImportedState>(read)));
    return written.ok() ? Outcome{} : failed(written.problem().description);
}

} // namespace

bool isStoreCommand(const QString& command) {
    return command == QLatin1String("backup") || command == QLatin1String("restore") ||
           command == QLatin1String("export") || command == QLatin1String("import");
}

QString storeHelpText() {
    return QStringLiteral(
        "Usage: merivo backup --output FILE [--store PATH]\n"
        "       merivo restore FILE [--store PATH]\n"
        "       merivo export --output FILE.json [--store PATH]\n"
        "       merivo import FILE.json [--store PATH]\n"
        "\n"
        "The program's stored offers, price list and settings (--store: another database file, or the\n"
        "firm's server as postgresql://user@host[:port]/database, the password taken from the keyring\n"
        "or ~/.pgpass, never from the address; default: the program's own merivo.sqlite). Backups go to\n"
        "backups/ beside the database. A backup of the server is a new store file; an import into the\n"
        "server first keeps the server's archive as an export in backups/.\n"
        "  backup    a consistent copy of the store, also while the program runs\n"
        "  restore   replaces the store with FILE (a Merivo store) after a backup of the current one;\n"
        "            refused while the program runs on the store\n"
        "  export    one JSON object with merivo_offers, merivo_settings and merivo_prices\n"
        "  import    the reverse, after a backup; a file with any record that cannot be read is\n"
        "            refused whole; refused while the program runs on the store\n"
        "\n"
        "Exit codes: 0 done; 1 the store could not be read or written, or the program runs on it;\n"
        "2 FILE is not a store / not such a JSON object, or a bad argument. On failure one line goes\n"
        "to standard error and nothing is changed.\n");
}

Outcome runStoreCommand(const QStringList& arguments) {
    Outcome error;
    const std::optional<StoreRequest> request = parse(arguments, error);
    if (!request)
        return error;
    if (request->command == QLatin1String("backup"))
        return backup(*request);
    if (request->command == QLatin1String("restore"))
        return restore(*request);
    if (request->command == QLatin1String("export"))
        return exportStore(*request);
    return importStore(*request);
}

} // namespace merivo::cli
