/*
 * Keeps texts by key in one SQLite file, through one connection per thread that is opened when
 * first needed. Reads and writes call ensureOpen before touching the database, which makes the
 * folder, the connection and both tables, and then fetch the thread's connection by its name.
 * Failed statements, opens and commits leave as platform::StoreError, built in fail from the
 * driver's error. writeAll puts its values in one transaction, so they are stored together or not
 * at all.
 */
#include "sqlite_preferences_store.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>
#include <QUuid>
#include <QVariant>

namespace merivo::services {

namespace {

[[noreturn]] void fail(const QSqlError& error) {
    // The database's own text is preferred; the general one stands in when that is empty, and the
    // fixed wording keeps the exception from being blank.
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    throw platform::StoreError(text.isEmpty() ? QStringLiteral("unknown database error") : text);
}

void exec(QSqlQuery& query) {
    if (!query.exec())
        fail(query.lastError());
}

} // namespace

// The random part keeps two stores in one process from sharing connection names, and lets the
// destructor pick out this store's by prefix.
SqlitePreferencesStore::SqlitePreferencesStore(QString databasePath)
    : m_databasePath(std::move(databasePath))
    , m_connectionPrefix(QStringLiteral("merivo-store-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

SqlitePreferencesStore::~SqlitePreferencesStore() {
    // Connections may belong to worker threads that are gone by now; removing them closes them
    // without touching them from this thread.
    for (const QString& name : QSqlDatabase::connectionNames()) {
        if (name.startsWith(m_connectionPrefix))
            QSqlDatabase::removeDatabase(name);
    }
}

QString SqlitePreferencesStore::defaultDatabasePath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/merivo.sqlite");
}

// Qt's database connections belong to the thread that opened them, so each thread gets its own.
QString SqlitePreferencesStore::connectionName() const {
    return m_connectionPrefix + QLatin1Char('-') +
           QString::number(reinterpret_cast<quintptr>(QThread::currentThread()), 16);
}

void SqlitePreferencesStore::ensureOpen() {
    const QString name = connectionName();
    // Passing false fetches the connection without opening it, so one left closed by a failed open
    // falls through and is opened again below.
    if (QSqlDatabase::contains(name) && QSqlDatabase::database(name, false).isOpen())
        return;
    const QString folder = QFileInfo(m_databasePath).absolutePath();
    if (!QDir().mkpath(folder))
        throw platform::StoreError(QStringLiteral("cannot create the folder %1").arg(QDir::toNativeSeparators(folder)));

    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(m_databasePath);
    // A statement that meets another connection's lock waits up to 5000 ms before it fails as
    // busy.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        fail(db.lastError());
    QSqlQuery query(db);
    query.prepare(QStringLiteral("CREATE TABLE IF NOT EXISTS preferences(key TEXT PRIMARY KEY, value TEXT NOT NULL)"));
    exec(query);
    query.prepare(QStringLiteral("CREATE TABLE IF NOT EXISTS set_aside(id INTEGER PRIMARY KEY, key TEXT NOT NULL, "
                                 "value TEXT NOT NULL, reason TEXT NOT NULL, set_aside_at TEXT NOT NULL)"));
    exec(query);
}

std::optional<QString> SqlitePreferencesStore::read(const QString& key) {
    // A first start reads nothing and must leave no file behind: nothing was written yet.
    if (!QFileInfo::exists(m_databasePath))
        return std::nullopt;
    ensureOpen();
    QSqlQuery query(QSqlDatabase::database(connectionName(), false));
    query.prepare(QStringLiteral("SELECT value FROM preferences WHERE key = ?"));
    query.addBindValue(key);
    exec(query);
    if (!query.next())
        return std::nullopt;
    return query.value(0).toString();
}

void SqlitePreferencesStore::writeAll(const QList<QPair<QString, QByteArray>>& values) {
    ensureOpen();
    QSqlDatabase db = QSqlDatabase::database(connectionName(), false);
    if (!db.transaction())
        fail(db.lastError());
    try {
        QSqlQuery query(db);
        // An existing key gets the new value instead of an error, so of two pairs with the same
        // key the later one stays.
        query.prepare(QStringLiteral("INSERT INTO preferences(key, value) VALUES(?, ?) "
                                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value"));
        for (const auto& [key, value] : values) {
            query.bindValue(0, key);
            query.bindValue(1, QString::fromUtf8(value));
            exec(query);
        }
    } catch (...) {
        db.rollback();
        throw;
    }
    if (!db.commit()) {
        // Copied before the rollback, which could replace the connection's last error.
        const QSqlError error = db.lastError();
        db.rollback();
        fail(error);
    }
}

void SqlitePreferencesStore::setAside(const QString& key, const QString& text, const QString& reason) {
    ensureOpen();
    QSqlQuery query(QSqlDatabase::database(connectionName(), false));
    // The same text under the same key is kept once: a repeated call adds no row, and the first
    // reason and time stay. Placeholders are filled by position, so key and text are bound again
    // for the subquery.
    query.prepare(QStringLiteral("INSERT INTO set_aside(key, value, reason, set_aside_at) SELECT ?, ?, ?, ? "
                                 "WHERE NOT EXISTS (SELECT 1 FROM set_aside WHERE key = ? AND value = ?)"));
    query.addBindValue(key);
    query.addBindValue(text);
    query.addBindValue(reason);
    query.addBindValue(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    query.addBindValue(key);
    query.addBindValue(text);
    exec(query);
}

} // namespace merivo::services
