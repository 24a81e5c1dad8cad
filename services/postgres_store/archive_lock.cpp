/*
 * Guards the whole archive with one PostgreSQL advisory lock key, taken shared or exclusive, for
 * the session or for the transaction. The three functions that take it differ only in the server
 * function they pass to waitFor(), which repeats tryLock() until it succeeds or the time is up. On
 * giving up it asks currentHolder() who is in the way and throws that as ArchiveBusy, whose text()
 * puts it into words. Since every variant uses the same key, they exclude one another across
 * sessions.
 */
#include "archive_lock.h"

#include "server_connection.h"

#include <QSqlQuery>
#include <QStringList>
#include <QThread>
#include <QVariant>

namespace merivo::services {

namespace {

// Merivo's own key; the numbering and the schema's migration lock use others.
constexpr qint64 archiveLockKey = 0x4D657269766F03; // "Merivo" 3

// How often a waiting session asks again. Asking rather than queuing on the server keeps every
// wait answered within moments, so a wait is never taken for a server that stopped answering.
constexpr std::chrono::milliseconds askEvery{100};

// `function` becomes part of the SQL text, so it must be a fixed name from this code; only the key
// is bound as a value.
bool tryLock(QSqlDatabase& db, const char* function) {
    QSqlQuery query(db);
    prepareStatement(query, QStringLiteral("SELECT %1(?)").arg(QLatin1String(function)));
    query.addBindValue(archiveLockKey);
    runStatement(query);
    return query.next() && query.value(0).toBool();
}

// The session holding the key the longest, one holding it alone first.
std::optional<ArchiveHolder> currentHolder(QSqlDatabase& db) {
    QSqlQuery query(db);
    // pg_locks shows a 64-bit key in halves, here classid 0x4D6572 and objid 0x69766F03, which the
    // shift joins again; objsubid 1 marks such single-number keys. Advisory locks belong to one
    // database, hence the filter on it. True sorts above false, so DESC puts an exclusive holder
    // first.
    prepareStatement(query, QStringLiteral("SELECT a.application_name, a.usename, host(a.client_addr), a.backend_start "
                                           "FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                                           "WHERE l.locktype = 'advisory' AND l.granted AND l.objsubid = 1 "
                                           "AND l.database = (SELECT oid FROM pg_database "
                                           "WHERE datname = current_database()) "
                                           "AND ((l.classid::bigint << 32) | l.objid::bigint) = ? "
                                           "AND l.pid <> pg_backend_pid() "
                                           "ORDER BY l.mode = 'ExclusiveLock' DESC, a.backend_start LIMIT 1"));
    query.addBindValue(archiveLockKey);
    runStatement(query);
    if (!query.next())
        return std::nullopt;
    return ArchiveHolder{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                         query.value(3).toDateTime()};
}

void waitFor(QSqlDatabase& db, const char* function, std::chrono::milliseconds wait) {
    const auto until = std::chrono::steady_clock::now() + wait;
    while (!tryLock(db, function)) {
        // Looked at only after a failed try, so a wait of zero still asks once. With 250 ms the
        // tries fall at about 0, 100, 200 and 300 ms, and the last one throws if it fails.
        if (std::chrono::steady_clock::now() >= until)
            throw ArchiveBusy{currentHolder(db)};
        QThread::msleep(static_cast<unsigned long>(askEvery.count()));
    }
}

} // namespace

QString describeArchiveHolder(const ArchiveHolder& holder) {
    QStringList details;
    if (!holder.role.isEmpty())
        details << QStringLiteral("role %1").arg(holder.role);
    if (!holder.clientAddress.isEmpty())
        details << QStringLiteral("from %1").arg(holder.clientAddress);
    if (holder.since.isValid())
        details << QStringLiteral("since %1").arg(holder.since.toLocalTime().toString(QStringLiteral("HH:mm:ss")));
    // With only the role "estimator" known, this gives "another program (role estimator)".
    const QString program = holder.program.isEmpty() ? QStringLiteral("another program") : holder.program;
    return details.isEmpty() ? program : QStringLiteral("%1 (%2)").arg(program, details.join(QStringLiteral(", ")));
}

QString ArchiveBusy::text() const {
    const QString who = holder ? describeArchiveHolder(*holder) : QStringLiteral("another command");
    return QStringLiteral("the archive on the server is being replaced by %1; try again when it has finished").arg(who);
}

// A session-level lock outlasts commit and rollback, so it can span several transactions.
void takeArchiveAlone(QSqlDatabase& db, std::chrono::milliseconds wait) {
    waitFor(db, "pg_try_advisory_lock", wait);
}

// The server counts session-level locks: one taken twice needs two releases. Locks taken for a
// transaction are not affected.
void releaseArchive(QSqlDatabase& db) {
    QSqlQuery query(db);
    prepareStatement(query, QStringLiteral("SELECT pg_advisory_unlock(?)"));
    query.addBindValue(archiveLockKey);
    runStatement(query);
}

// The server drops this lock at commit or rollback. Without an open transaction it would be gone
// as soon as the SELECT ended.
void holdArchiveForSaving(QSqlDatabase& db, std::chrono::milliseconds wait) {
    waitFor(db, "pg_try_advisory_xact_lock_shared", wait);
}

void holdArchiveAloneForTransaction(QSqlDatabase& db, std::chrono::milliseconds wait) {
    waitFor(db, "pg_try_advisory_xact_lock", wait);
}

} // namespace merivo::services
