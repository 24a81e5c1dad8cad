#include "sqlite_state_store.h"

#include "sqlite_statements.h"

#include "platform/sql/offer_rows.h"
#include "store_backups.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <QUuid>
#include <QVariant>

namespace merivo::services {

using platform::OfferRow;
using platform::StoredRecords;
using platform::StoreProblem;
using platform::StoreResult;
using platform::sql::offerColumns;
using platform::sql::offerRowAt;
using sqlite::Conflict;
using sqlite::SqlFailure;

namespace {

constexpr QFileDevice::Permissions ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions ownerOnlyFolder = ownerOnlyFile | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions allFilePermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
    QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
    QFileDevice::ExeOther;

const char* const schema[] = {
    // Statements that span lines are in parentheses, so a missing comma between two is a compile error.
    ("CREATE TABLE IF NOT EXISTS offers(id TEXT PRIMARY KEY, position INTEGER NOT NULL, revision INTEGER NOT NULL, "
     "changed_at TEXT NOT NULL, number TEXT NOT NULL, date TEXT NOT NULL, time TEXT NOT NULL, client TEXT NOT NULL, "
     "object TEXT NOT NULL, currency TEXT NOT NULL, grand_total REAL, status TEXT NOT NULL, json TEXT NOT NULL)"),
    // Holds every list column, so lists and counts are read from the index alone, without
    // touching the rows' JSON forms.
    ("CREATE INDEX IF NOT EXISTS offers_list ON offers(position, id, revision, changed_at, number, date, time, client, "
     "object, currency, grand_total, status)"),
    // A new offer's number is checked against every stored one inside the transaction that saves
    // it: looked up here, not by reading the whole list.
    "CREATE INDEX IF NOT EXISTS offers_by_number ON offers(number)",
    // The earlier index of the list order, which the one above replaces.
    "DROP INDEX IF EXISTS offers_in_list_order",
    "CREATE TABLE IF NOT EXISTS prices(id TEXT PRIMARY KEY, position INTEGER NOT NULL, json TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS settings(id INTEGER PRIMARY KEY CHECK (id = 1), json TEXT NOT NULL)",
    ("CREATE TABLE IF NOT EXISTS set_aside(id INTEGER PRIMARY KEY, key TEXT NOT NULL, value TEXT NOT NULL, "
     "reason TEXT NOT NULL, set_aside_at TEXT NOT NULL)"),
};

// The JSON forms are read as their stored UTF-8 bytes (a blob), without a round trip through UTF-16.
QList<OfferRow> readOffers(QSqlDatabase& db, bool withJson) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    sqlite::run(query, QStringLiteral("SELECT %1%2 FROM offers ORDER BY position, id")
                           .arg(QString::fromLatin1(offerColumns),
                                withJson ? QStringLiteral(", CAST(json AS BLOB)") : QString()));
    QList<OfferRow> rows;
    while (query.next()) {
        rows.append(offerRowAt(query));
        if (withJson)
            rows.last().json = query.value(platform::sql::offerColumnCount).toByteArray();
    }
    return rows;
}

StoredRecords readRecords(QSqlDatabase& db, bool withOfferJson, int version) {
    StoredRecords records;
    records.offers = readOffers(db, withOfferJson);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    sqlite::run(query, QStringLiteral("SELECT CAST(json AS BLOB) FROM settings WHERE id = 1"));
    if (query.next())
        records.settings = query.value(0).toByteArray();
    if (version < SqliteStateStore::schemaVersion) {
        // Entries keyed by their place get the ids the first write will store them under.
        sqlite::run(query, QStringLiteral("SELECT position, CAST(json AS BLOB) FROM prices ORDER BY position"));
        while (query.next())
            records.prices.append(
                {sqlite::positionalPriceId(query.value(0).toLongLong()), query.value(1).toByteArray()});
        return records;
    }
    records.prices = sqlite::readPrices(db);
    return records;
}

// Another kind of file in the store's place: an SQLite database of another program, or no SQLite
// database at all. It is named as that, and nothing is written over it.
StoreProblem notAStore(const QString& path) {
    return {StoreProblem::Kind::NotAStore,
            QStringLiteral("the file %1 is not a Merivo archive").arg(QDir::toNativeSeparators(path))};
}

// A failed statement as the store reports it. A file that is not an SQLite database at all is
// some other file in the store's place, named as that, not in SQLite's words.
StoreProblem problemOf(const SqlFailure& failure, StoreProblem::Kind kind, const QString& path) {
    if (failure.notADatabase)
        return notAStore(path);
    return {kind, failure.description, failure.cause};
}

// A problem of opening the store, reported as `kind` unless it names the file as not a store.
StoreProblem asKind(StoreProblem problem, StoreProblem::Kind kind) {
    if (problem.kind != StoreProblem::Kind::NotAStore)
        problem.kind = kind;
    return problem;
}

platform::LegacyTexts readLegacy(QSqlDatabase& db) {
    platform::LegacyTexts texts;
    if (!sqlite::hasTable(db, QStringLiteral("preferences")))
        return texts;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    const auto value = [&](const char* key) -> std::optional<QString> {
        query.prepare(QStringLiteral("SELECT value FROM preferences WHERE key = ?"));
        query.addBindValue(QString::fromLatin1(key));
        sqlite::run(query);
        return query.next() ? std::optional<QString>(query.value(0).toString()) : std::nullopt;
    };
    texts.offers = value("merivo_offers");
    texts.settings = value("merivo_settings");
    texts.prices = value("merivo_prices");
    return texts;
}

} // namespace

SqliteStateStore::SqliteStateStore(QString databasePath, Access access)
    : m_databasePath(std::move(databasePath))
    , m_access(access)
    , m_connectionPrefix(QStringLiteral("merivo-store-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    , m_now([] { return QDateTime::currentDateTime(); }) {}

SqliteStateStore::~SqliteStateStore() {
    // Connections may belong to worker threads that are gone by now; removing them closes them
    // without touching them from this thread.
    for (const QString& name : QSqlDatabase::connectionNames()) {
        if (name.startsWith(m_connectionPrefix))
            QSqlDatabase::removeDatabase(name);
    }
}

QString SqliteStateStore::defaultDatabasePath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/merivo.sqlite");
}

QString SqliteStateStore::backupFolder() const {
    return QFileInfo(m_databasePath).absolutePath() + QStringLiteral("/backups");
}

// Qt's database connections belong to the thread that opened them, so each thread gets its own.
QString SqliteStateStore::connectionName() const {
    return m_connectionPrefix + QLatin1Char('-') +
           QString::number(reinterpret_cast<quintptr>(QThread::currentThread()), 16);
}

StoreResult<QSqlDatabase> SqliteStateStore::open() {
    const QString name = connectionName();
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            return db;
    }
    if (m_access == Access::ReadOnly)
        return openReadOnly(name);
    const QString folder = QFileInfo(m_databasePath).absolutePath();
    const bool folderExisted = QFileInfo::exists(folder);
    if (!QDir().mkpath(folder)) {
        StoreProblem problem(StoreProblem::Kind::WriteRefused,
                             QStringLiteral("cannot create the folder %1").arg(QDir::toNativeSeparators(folder)),
                             StoreProblem::Cause::NoPermission);
        problem.path = QDir::toNativeSeparators(folder);
        return problem;
    }
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    if (!folderExisted)
        QFile::setPermissions(folder, ownerOnlyFolder);
    // The store holds the clients' personal data: made the owner's alone, whatever the creation
    // mask (SQLite gives its journal and shared-memory files the store's permissions), and a store
    // made by an earlier version is tightened the same way.
    if (!QFileInfo::exists(m_databasePath)) {
        QFile made(m_databasePath);
        if (made.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            made.setPermissions(ownerOnlyFile);
    }
    if (!m_permissionsTightened.exchange(true))
        tightenPermissions();
    db.setDatabaseName(m_databasePath);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        return problemOf(sqlite::failureOf(db.lastError()), StoreProblem::Kind::Unreadable, m_databasePath);
    try {
        // Each commit is on the disk before the write reports success, also across a power cut.
        sqlite::exec(db, "PRAGMA synchronous=FULL");
    } catch (const SqlFailure& failure) {
        db.close();
        return problemOf(failure, StoreProblem::Kind::Unreadable, m_databasePath);
    }
    return db;
}

StoreResult<QSqlDatabase> SqliteStateStore::openReadOnly(const QString& name) {
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    // Without a -wal file no program has the store open and everything is in the file itself:
    // read as it stands ("immutable"), SQLite makes no journal or shared-memory file beside it.
    const bool asItStands = !m_usualReadsOnly && !QFileInfo::exists(m_databasePath + QStringLiteral("-wal"));
    if (asItStands) {
        db.setDatabaseName(
            QUrl::fromLocalFile(QFileInfo(m_databasePath).absoluteFilePath()).toString(QUrl::FullyEncoded) +
            QStringLiteral("?immutable=1"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
    } else {
        db.setDatabaseName(m_databasePath);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
    }
    m_readsFileAsItStands = asItStands;
    if (!db.open())
        return problemOf(sqlite::failureOf(db.lastError()), StoreProblem::Kind::Unreadable, m_databasePath);
    return db;
}

void SqliteStateStore::tightenPermissions() const {
    // On a read-only disk nothing can be changed, and nothing needs to be: each step may fail.
    const auto tighten = [](const QString& path, QFileDevice::Permissions wanted) {
        const QFileInfo info(path);
        if (info.exists() && (info.permissions() & ~wanted & allFilePermissions))
            QFile::setPermissions(path, wanted);
    };
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        tighten(m_databasePath + suffix, ownerOnlyFile);
    tighten(QFileInfo(m_databasePath).absolutePath(), ownerOnlyFolder);
    tighten(backupFolder(), ownerOnlyFolder);
    for (const QString& name : QDir(backupFolder()).entryList(QDir::Files | QDir::Hidden))
        tighten(backupFolder() + QLatin1Char('/') + name, ownerOnlyFile);
}

void SqliteStateStore::close() {
    const QString name = connectionName();
    if (!QSqlDatabase::contains(name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

namespace {

// What changes when anyone writes to a file: its size and its modification and change times.
struct FileStamp {
    qint64 size = -1;
    QDateTime modified;
    QDateTime changed;
    bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const QString& path) {
    const QFileInfo info(path);
    return {info.size(), info.fileTime(QFileDevice::FileModificationTime),
            info.fileTime(QFileDevice::FileMetadataChangeTime)};
}

} // namespace

StoreResult<StoredRecords> SqliteStateStore::read(bool withOfferJson, bool& holdsRows) {
    if (m_access == Access::ReadWrite)
        return readOnce(withOfferJson, holdsRows);
    const FileStamp before = stampOf(m_databasePath);
    StoreResult<StoredRecords> records = readOnce(withOfferJson, holdsRows);
    // Read as the file stood: a program that opened the store meanwhile (its -wal file) or wrote
    // into the file may have changed what was read, which is then read again with SQLite's locks.
    if (m_readsFileAsItStands &&
        (QFileInfo::exists(m_databasePath + QStringLiteral("-wal")) || stampOf(m_databasePath) != before)) {
        close();
        m_usualReadsOnly = true;
        records = readOnce(withOfferJson, holdsRows);
    }
    return records;
}

StoreResult<StoredRecords> SqliteStateStore::readOnce(bool withOfferJson, bool& holdsRows) {
    holdsRows = false;
    // A first start reads nothing and leaves no file behind: nothing was written yet.
    if (!QFileInfo::exists(m_databasePath))
        return StoredRecords{};
    StoreResult<QSqlDatabase> opened = open();
    if (!opened.ok())
        return asKind(opened.problem(), StoreProblem::Kind::Unreadable);
    QSqlDatabase& db = opened.value();
    StoredRecords records;
    try {
        // One read transaction: the layout and the rows come from one moment, whatever else reads
        // or backs up.
        sqlite::exec(db, "BEGIN");
        switch (sqlite::layoutOf(db)) {
        case sqlite::FileLayout::Blank: // an empty database reads as a first start does
            break;
        case sqlite::FileLayout::Foreign:
            sqlite::rollback(db);
            return notAStore(m_databasePath);
        case sqlite::FileLayout::Newer: {
            const int version = sqlite::userVersion(db);
            sqlite::rollback(db);
            return StoreProblem::writtenByNewerVersion(StoreProblem::Kind::Unreadable, version);
        }
        case sqlite::FileLayout::Earlier:
            records.legacy = withOfferJson ? readLegacy(db) : platform::LegacyTexts{};
            break;
        case sqlite::FileLayout::Rows:
            records = readRecords(db, withOfferJson, sqlite::userVersion(db));
            holdsRows = true;
            break;
        }
        sqlite::exec(db, "COMMIT");
    } catch (const SqlFailure& failure) {
        sqlite::rollback(db);
        return problemOf(failure, StoreProblem::Kind::Unreadable, m_databasePath);
    }
    return records;
}

StoreResult<StoredRecords> SqliteStateStore::load() {
    bool holdsRows = false;
    StoreResult<StoredRecords> records = read(true, holdsRows);
    if (records.ok() && holdsRows && m_access == Access::ReadWrite) {
        StoreResult<QSqlDatabase> opened = open();
        const StoreResult<> daily =
            opened.ok() ? writeDailyBackup(opened.value(), backupFolder(), m_now()) : StoreResult<>(opened.problem());
        if (!daily.ok())
            records.value().notices.append(daily.problem());
    }
    return records;
}

StoreResult<StoredRecords> SqliteStateStore::loadOverview() {
    bool holdsRows = false;
    return read(false, holdsRows);
}

StoreResult<QList<OfferRow>> SqliteStateStore::loadOfferColumns() {
    if (!QFileInfo::exists(m_databasePath))
        return QList<OfferRow>{};
    StoreResult<QSqlDatabase> opened = open();
    if (!opened.ok())
        return asKind(opened.problem(), StoreProblem::Kind::Unreadable);
    try {
        switch (sqlite::layoutOf(opened.value())) {
        case sqlite::FileLayout::Blank:
            return QList<OfferRow>{};
        case sqlite::FileLayout::Foreign:
            return notAStore(m_databasePath);
        case sqlite::FileLayout::Newer:
            return StoreProblem::writtenByNewerVersion(StoreProblem::Kind::Unreadable,
                                                       sqlite::userVersion(opened.value()));
        case sqlite::FileLayout::Earlier:
            return StoreProblem{StoreProblem::Kind::Unreadable,
                                QStringLiteral("the store has not been brought up to date")};
        case sqlite::FileLayout::Rows:
            break;
        }
        return readOffers(opened.value(), false);
    } catch (const SqlFailure& failure) {
        return problemOf(failure, StoreProblem::Kind::Unreadable, m_databasePath);
    }
}

StoreResult<> SqliteStateStore::apply(const platform::StoreChanges& changes) {
    if (changes.isEmpty())
        return {};
    if (m_access == Access::ReadOnly)
        return StoreProblem{StoreProblem::Kind::WriteRefused, QStringLiteral("the store was opened for reading only")};
    const bool fileExisted = QFileInfo::exists(m_databasePath);
    StoreResult<QSqlDatabase> opened = open();
    if (!opened.ok())
        return asKind(opened.problem(), StoreProblem::Kind::WriteRefused);
    QSqlDatabase& db = opened.value();
    bool migrating = false; // from one JSON text per key
    bool upgrading = false; // from price entries keyed by their place
    bool created = !fileExisted;
    try {
        // An empty database becomes a store as a missing file does; a file of any other program
        // is left as it is.
        const sqlite::FileLayout layout = created ? sqlite::FileLayout::Blank : sqlite::layoutOf(db);
        if (layout == sqlite::FileLayout::Foreign)
            return notAStore(m_databasePath);
        created = layout == sqlite::FileLayout::Blank;
        if (created)
            sqlite::exec(db, "PRAGMA journal_mode=WAL");
        const int version = created ? schemaVersion : sqlite::userVersion(db);
        if (version > schemaVersion)
            return StoreProblem::writtenByNewerVersion(StoreProblem::Kind::WriteRefused, version);
        if (version < firstRowsVersion) {
            // Nothing is written over a store in the earlier layout except its migration.
            if (!changes.completesMigration)
                return StoreProblem{StoreProblem::Kind::WriteRefused,
                                    QStringLiteral("the stored data in the earlier layout has not been read yet")};
            migrating = true;
        } else if (changes.completesMigration && !created) {
            return StoreProblem{StoreProblem::Kind::Conflict,
                                QStringLiteral("the store was brought up to date meanwhile")};
        } else {
            upgrading = version < schemaVersion;
        }
        // A store changes its layout only after a copy of the file as it is went into the backups.
        if (migrating || upgrading) {
            const StoreResult<QString> backup =
                writeBackup(db, backupFolder(), BackupOccasion::BeforeMigration, m_now());
            if (!backup.ok())
                return asKind(backup.problem(), StoreProblem::Kind::WriteRefused);
        }
        if (const int limit = m_pageLimit.load(); limit >= 0)
            sqlite::exec(db, QStringLiteral("PRAGMA max_page_count = %1")
                                 .arg(limit > 0 ? limit : 1073741823)
                                 .toLatin1()
                                 .constData());
        sqlite::exec(db, "BEGIN IMMEDIATE");
        // The first write of a run also brings the tables and indexes of a store written by an
        // earlier version of this layout up to date.
        const bool schemaChecked = m_schemaChecked.load();
        if (upgrading)
            sqlite::givePricesIds(db);
        if (created || migrating || upgrading || !schemaChecked) {
            for (const char* statement : schema)
                sqlite::exec(db, statement);
        }
        sqlite::writeChanges(db, changes, QDateTime::currentDateTimeUtc());
        if (migrating)
            sqlite::exec(db, "DROP TABLE IF EXISTS preferences");
        if (created || migrating || upgrading)
            sqlite::exec(db, QStringLiteral("PRAGMA user_version=%1").arg(schemaVersion).toLatin1().constData());
        sqlite::exec(db, "COMMIT");
        m_schemaChecked = true;
    } catch (const Conflict& conflict) {
        sqlite::rollback(db);
        return conflict.problem;
    } catch (const SqlFailure& failure) {
        sqlite::rollback(db);
        return problemOf(failure, StoreProblem::Kind::WriteRefused, m_databasePath);
    }
    if (migrating) {
        // Outside the transaction, as SQLite wants; a file left in the old journal mode still
        // reads and writes correctly, so a failure here is not one of the migration.
        try {
            sqlite::exec(db, "PRAGMA journal_mode=WAL");
        } catch (const SqlFailure&) {
        }
    }
    return {};
}

} // namespace merivo::services
