#include "store_commands.h"

#include "options.h"
#include "output_target.h"
#include "store_address.h"
#include "store_failure_line.h"

#include "core/catalogue.h"
#include "core/data_file.h"
#include "core/errors.h"
#include "core/store_transfer.h"
#include "keyring_passwords.h"
#include "postgres_state_store.h"
#include "sqlite_state_store.h"
#include "store_backups.h"
#include "store_lock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <chrono>
#include <cstdio>

namespace merivo::cli {

namespace {

using services::SqliteStateStore;

struct StoreRequest {
    QString command;
    QString file;   // the argument of restore / import
    QString output; // --output of backup / export
    QString store = SqliteStateStore::defaultDatabasePath();
    std::optional<platform::SharedServer> server; // --store named the shared server
    bool force = false;                           // --force: an existing output file may be replaced
};

// An archive to import or restore: more than 300,000 offers fit in this, and nothing larger is
// read (a device or a sparse file of gigabytes is refused before a byte of it is).
constexpr qint64 archiveFileSizeLimit = 1024 * bytesPerMegabyte;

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
        } else if (argument == QLatin1String("--force")) {
            request.force = true;
        } else if (argument.startsWith(QLatin1String("--")) || !request.file.isEmpty()) {
            error = badInput(QStringLiteral("unexpected argument '%1' (see merivo --help)").arg(argument));
            return std::nullopt;
        } else {
            request.file = argument;
        }
    }
    const bool wantsOutput = request.command == QLatin1String("backup") || request.command == QLatin1String("export");
    if (wantsOutput && (request.output.isEmpty() || !request.file.isEmpty())) {
        error = badInput(QStringLiteral("use: merivo %1 --output FILE [--force] [--store PATH]").arg(request.command));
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
    if (wantsOutput) {
        try {
            checkOutputTarget(request.output, OutputKind::File, request.force,
                              request.server ? QStringList() : storeFiles(request.store));
        } catch (const InputError& refusal) {
            error = badInput(refusal.message);
            return std::nullopt;
        }
    }
    return request;
}

// A local store's problem in one line. SQLite names a full disk (SQLITE_FULL) as such only where
// it writes pages; a journal or shared-memory file it cannot grow comes back as a disk I/O error,
// which on a disk with no room left is that full disk.
QString problemText(const platform::StoreProblem& problem, const QString& store) {
    using Cause = platform::StoreProblem::Cause;
    const QString where = problem.path.isEmpty() ? QFileInfo(store).absolutePath() : problem.path;
    const bool noRoom = problem.cause == Cause::DiskError && QStorageInfo(where).bytesAvailable() == 0;
    if (problem.cause == Cause::DiskFull || noRoom)
        return text::tr("storeDiskFull", AppLanguage::en).arg(QDir::toNativeSeparators(where));
    return problem.description;
}

// Restore and import replace what a running program holds in memory and would write back.
std::optional<Outcome> refuseWhileRunning(services::StoreLock& lock, const QString& store) {
    if (lock.tryLock())
        return std::nullopt;
    return failed(QStringLiteral("Merivo is running on %1; close it first").arg(QDir::toNativeSeparators(store)));
}

// How long an import into the server waits for another whole-archive change (another import, a
// program bringing the archive up to date) before it refuses, naming who holds it.
constexpr std::chrono::milliseconds archiveWait{10000};

// The shared server's store, with the password the program would use: the keyring's, or none,
// so that libpq takes it from ~/.pgpass. It shows on the server as `merivo COMMAND`.
std::unique_ptr<services::PostgresStateStore> openServerStore(const StoreRequest& request, bool readOnly) {
    const QString password = services::readKeyringPasswordNow(*request.server).value_or(QString());
    services::ServerStoreOptions options;
    options.readOnly = readOnly;
    options.programName = QStringLiteral("merivo ") + request.command;
    return std::make_unique<services::PostgresStateStore>(*request.server, password, options);
}

// The store a command that only reads opens: it creates and writes nothing beside the store, also
// on an empty server database.
std::unique_ptr<platform::StateStore> openStoreForReading(const StoreRequest& request) {
    if (!request.server)
        return std::make_unique<SqliteStateStore>(request.store, SqliteStateStore::Access::ReadOnly);
    return openServerStore(request, true);
}

Outcome storeFailed(const QString& what, const platform::StoreProblem& problem, const QString& location) {
    return failed(storeFailureLine(what, problem, location));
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
    const std::unique_ptr<platform::StateStore> store = openStoreForReading(request);
    const platform::StoreResult<platform::StoredRecords> loaded = store->load();
    if (!loaded.ok())
        return storeFailed(QStringLiteral("the archive cannot be read"), loaded.problem(), store->location());
    // Built in a partial file beside the output (one a killed run left goes first), which takes
    // the output's name only when whole.
    const QString partial = partialFileFor(request.output);
    for (const QString& file : storeFiles(partial).mid(0, 4))
        QFile::remove(file);
    platform::StoreResult<> written;
    {
        SqliteStateStore copy(partial);
        written = copy.apply(copyOf(loaded.value()));
    }
    if (written.ok() && !QFile::setPermissions(partial, QFile::ReadOwner | QFile::WriteOwner))
        written = platform::StoreProblem(platform::StoreProblem::Kind::WriteRefused,
                                         QStringLiteral("cannot restrict its permissions"));
    const auto moved = [&] {
        return request.force ? std::rename(QFile::encodeName(partial).constData(),
                                           QFile::encodeName(request.output).constData()) == 0
                             : QFile::rename(partial, request.output);
    };
    if (!written.ok() || !moved()) {
        QFile::remove(partial);
        return failed(QStringLiteral("cannot write %1: %2")
                          .arg(request.output, written.ok() ? QStringLiteral("the name is taken meanwhile")
                                                            : written.problem().description));
    }
    return {};
}

// What the server held before an import replaced it, as an export beside the local backups.
platform::StoreResult<> keepServerCopy(const platform::StoredRecords& current) {
    const QString folder = QFileInfo(SqliteStateStore::defaultDatabasePath()).dir().filePath(QStringLiteral("backups"));
    const QString base = QStringLiteral("server-before-import-%1")
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    // A name of its own even when another import starts in the same second.
    const platform::StoreResult<QString> path =
        QDir().mkpath(folder) ? services::claimBackupName(folder, base, QStringLiteral(".json"))
                              : platform::StoreResult<QString>(
                                    platform::StoreProblem(platform::StoreProblem::Kind::WriteRefused,
                                                           QStringLiteral("cannot create the folder %1").arg(folder)));
    if (!path.ok())
        return path.problem();
    try {
        writeOutputFile(path.value(), exportState(current).text, FileAccess::OwnerOnly, true);
    } catch (const Error& error) {
        QFile::remove(path.value());
        return platform::StoreProblem(
            platform::StoreProblem::Kind::WriteRefused,
            QStringLiteral("no copy of the server's archive could be written: %1").arg(error.message()));
    }
    return {};
}

Outcome backup(const StoreRequest& request) {
    if (request.server)
        return backupServer(request);
    SqliteStateStore store(request.store, SqliteStateStore::Access::ReadOnly);
    const platform::StoreResult<> copied = store.copyTo(request.output);
    return copied.ok() ? Outcome{} : failed(problemText(copied.problem(), request.store));
}

Outcome restore(const StoreRequest& request) {
    if (const DataFileCheck file = checkDataFile(request.file, archiveFileSizeLimit); !file)
        return badInput(QStringLiteral("%1 cannot be restored: it is %2").arg(request.file, file.refusal));
    const platform::StoreResult<> sound = SqliteStateStore::check(request.file);
    if (!sound.ok())
        return badInput(QStringLiteral("%1 cannot be restored: %2").arg(request.file, sound.problem().description));
    services::StoreLock lock(request.store);
    if (auto refused = refuseWhileRunning(lock, request.store))
        return *refused;
    SqliteStateStore store(request.store);
    const platform::StoreResult<QString> backup = SqliteStateStore(request.store, SqliteStateStore::Access::ReadOnly)
                                                      .backUp(services::BackupOccasion::BeforeRestore);
    if (!backup.ok())
        return failed(problemText(backup.problem(), request.store));
    const platform::StoreResult<> replaced = store.replaceWith(request.file);
    if (replaced.ok())
        return {};
    // Nothing was replaced: the copy made for this restore would only be a leftover.
    if (!backup.value().isEmpty())
        QFile::remove(backup.value());
    return failed(problemText(replaced.problem(), request.store));
}

Outcome exportStore(const StoreRequest& request) {
    const std::unique_ptr<platform::StateStore> store = openStoreForReading(request);
    const platform::StoreResult<platform::StoredRecords> loaded = store->load();
    if (!loaded.ok())
        return storeFailed(QStringLiteral("the archive cannot be read"), loaded.problem(), store->location());
    const ExportedState exported = exportState(loaded.value());
    try {
        writeOutputFile(request.output, exported.text, FileAccess::OwnerOnly, request.force);
    } catch (const Error& error) {
        return failed(error.message());
    }
    if (!exported.leftOut.isEmpty())
        return {Success, QStringLiteral("%1 stored entries could not be read and were left out (they stay in "
                                        "the store's set_aside table)")
                             .arg(exported.leftOut.size())};
    return {};
}

// Colleagues' programs keep running: they are told of the change like of any save. The archive is
// held alone from the reading to the last write, so a second import waits (or refuses) instead of
// both adding their offers, and no program's save lands in between.
Outcome importIntoServer(const StoreRequest& request, const ImportedState& imported) {
    const std::unique_ptr<services::PostgresStateStore> server = openServerStore(request, false);
    const QString notImported = QStringLiteral("%1 was not imported").arg(request.file);
    const platform::StoreResult<> held = server->holdWholeArchive(archiveWait);
    if (!held.ok())
        return storeFailed(notImported, held.problem(), server->location());
    const platform::StoreResult<platform::StoredRecords> current = server->load();
    if (!current.ok())
        return storeFailed(notImported, current.problem(), server->location());
    const platform::StoreResult<> kept = keepServerCopy(current.value());
    if (!kept.ok())
        return storeFailed(notImported, kept.problem(), server->location());
    const platform::StoreResult<> written = server->apply(replacementChanges(current.value(), imported));
    server->releaseWholeArchive();
    return written.ok() ? Outcome{} : storeFailed(notImported, written.problem(), server->location());
}

Outcome importStore(const StoreRequest& request) {
    const DataFile in = readDataFile(request.file, archiveFileSizeLimit);
    if (!in.bytes)
        return badInput(QStringLiteral("%1 cannot be imported: it is %2").arg(request.file, in.refusal));
    const auto read = readExportedState(*in.bytes);
    if (const QString* refusal = std::get_if<QString>(&read))
        return badInput(QStringLiteral("%1 cannot be imported: %2").arg(request.file, *refusal));
    if (request.server)
        return importIntoServer(request, std::get<ImportedState>(read));
    services::StoreLock lock(request.store);
    if (auto refused = refuseWhileRunning(lock, request.store))
        return *refused;
    // Read and copied without writing to the store's disk (which may be full), written only then.
    SqliteStateStore reader(request.store, SqliteStateStore::Access::ReadOnly);
    SqliteStateStore store(request.store);
    // Nothing is written over a store that could not be read; restore replaces such a store.
    const platform::StoreResult<platform::StoredRecords> current = reader.load();
    if (!current.ok())
        return failed(
            QStringLiteral("the store cannot be read: %1").arg(problemText(current.problem(), request.store)));
    const platform::StoreResult<QString> backup = reader.backUp(services::BackupOccasion::BeforeImport);
    if (!backup.ok())
        return failed(problemText(backup.problem(), request.store));
    const platform::StoreResult<> written =
        store.apply(replacementChanges(current.value(), std::get<ImportedState>(read)));
    if (written.ok())
        return {};
    // The import is one transaction: nothing changed, and the copy made for it is not needed.
    if (!backup.value().isEmpty())
        QFile::remove(backup.value());
    return failed(problemText(written.problem(), request.store));
}

} // namespace

bool isStoreCommand(const QString& command) {
    return command == QLatin1String("backup") || command == QLatin1String("restore") ||
           command == QLatin1String("export") || command == QLatin1String("import");
}

QString storeHelpText() {
    return QStringLiteral(
        "Usage: merivo backup --output FILE [--force] [--store PATH]\n"
        "       merivo restore FILE [--store PATH]\n"
        "       merivo export --output FILE.json [--force] [--store PATH]\n"
        "       merivo import FILE.json [--store PATH]\n"
        "\n"
        "The program's stored offers, price list and settings (--store: another database file, or the\n"
        "firm's server as postgresql://user@host[:port]/database, the password taken from the keyring\n"
        "or ~/.pgpass, never from the address; default: the program's own merivo.sqlite). Backups go to\n"
        "backups/ beside the database. A backup of the server is a new store file; an import into the\n"
        "server first keeps the server's archive as an export in backups/. --output never names a\n"
        "device, FIFO, folder or the store itself; an existing file is replaced only with --force.\n"
        "Backups and exports are readable by their owner alone (mode 0600).\n"
        "  backup    a consistent copy of the store, also while the program runs\n"
        "  restore   replaces the store with FILE (a Merivo store) after a backup of the current one;\n"
        "            refused while the program runs on the store\n"
        "  export    one JSON object with merivo_offers, merivo_settings and merivo_prices\n"
        "  import    the reverse, after a backup; a file with any record that cannot be read is\n"
        "            refused whole; refused while the program runs on the store\n"
        "            (on the server: waits up to 10 s for another import, then refuses naming it)\n"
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
