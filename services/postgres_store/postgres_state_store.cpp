/*
 * Carries each load and save to the PostgreSQL server and turns what goes wrong into a
 * StoreProblem. Every call passes through withConnection(), which gets the calling thread's
 * connection from open(), runs the work under an answer watch and drops the connection if it
 * failed. Threads never share a connection, but they share the notes on whether the schema was
 * checked and whether an archive exists. A hold on the whole archive belongs to one connection, so
 * it must be taken, used and released on the same thread.
 */
#include "postgres_state_store.h"

#include "archive_lock.h"
#include "change_listener.h"
#include "server_connection.h"
#include "server_problem.h"
#include "server_schema.h"
#include "server_writes.h"

#include <QSqlQuery>
#include <QSysInfo>
#include <QThread>
#include <QUuid>

namespace merivo::services {

using platform::StoreProblem;
using platform::StoreResult;

namespace {

// An empty `stored` means the row is gone, which changes the message. Otherwise the stored row
// travels with the problem, so the caller can compare it with its own.
StoreProblem conflictProblem(const server::Conflict& conflict) {
    StoreProblem problem(StoreProblem::Kind::Conflict,
                         conflict.stored ? QStringLiteral("the offer was changed meanwhile by %1 at %2")
                                               .arg(conflict.by, conflict.stored->changedAt.toLocalTime().toString(
                                                                     QStringLiteral("dd.MM.yyyy. HH:mm")))
                                         : QStringLiteral("the offer was deleted on the server meanwhile"));
    problem.offerId = conflict.offerId;
    problem.storedOffer = conflict.stored;
    problem.changedBy = conflict.by;
    return problem;
}

// A server that left a statement without an answer for `bound`: taken for gone for now, as one
// that cannot be reached, so a program keeps its changes until it answers again.
StoreProblem unanswered(std::chrono::milliseconds bound) {
    return StoreProblem(StoreProblem::Kind::Unreachable,
                        QStringLiteral("the server did not answer for %1 s").arg(bound.count() / 1000));
}

// The archive held by another session for a whole-archive change for longer than this one waits.
StoreProblem busyProblem(StoreProblem::Kind kind, const ArchiveBusy& busy) {
    StoreProblem problem(kind, busy.text(), StoreProblem::Cause::Busy);
    if (busy.holder)
        problem.changedBy = describeArchiveHolder(*busy.holder);
    return problem;
}

// How the session shows in the server's list of sessions (application_name, 63 bytes at most).
void nameSession(QSqlDatabase& db, const QString& name) {
    QSqlQuery query(db);
    prepareStatement(query, QStringLiteral("SELECT set_config('application_name', ?, false)"));
    query.addBindValue(QString::fromUtf8(name.toUtf8().left(63)));
    runStatement(query);
}

} // namespace

QString sharedStoreLocation(const platform::SharedServer& server) {
    return QStringLiteral("postgresql://%1@%2:%3/%4")
        .arg(server.user, server.host)
        .arg(server.port)
        .arg(server.database);
}

// Wraps the fixed password in a source, so open() has one way of asking for it.
PostgresStateStore::PostgresStateStore(platform::SharedServer server, QString password, ServerStoreOptions options)
    : PostgresStateStore(
          std::move(server), [password = std::move(password)] { return password; }, std::move(options)) {}

// The random part of the prefix keeps two stores in one process from using or removing each
// other's connections. `m_author` reads `m_server`, not the parameter, which has been moved from
// by then; that relies on `m_server` being declared first in the class.
PostgresStateStore::PostgresStateStore(platform::SharedServer server, PasswordSource password,
                                       ServerStoreOptions options)
    : m_server(std::move(server))
    , m_password(std::move(password))
    , m_connectionPrefix(QStringLiteral("merivo-server-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    , m_author(m_server.user + QLatin1Char('@') + QSysInfo::machineHostName())
    , m_options(std::move(options)) {}

// Connections were opened under one name per thread, so the prefix is what finds them all. Other
// threads must be done with the store by now.
PostgresStateStore::~PostgresStateStore() {
    m_listener.reset();
    for (const QString& name : QSqlDatabase::connectionNames()) {
        if (name.startsWith(m_connectionPrefix))
            QSqlDatabase::removeDatabase(name);
    }
}

// The old listener ends before the new one starts, so two never report at once. An empty function
// just stops the listening.
void PostgresStateStore::watchForChanges(std::function<void(const QString& table)> changed) {
    m_listener.reset();
    if (changed)
        m_listener = std::make_unique<ServerChangeListener>(m_server, m_password, std::move(changed));
}

QString PostgresStateStore::location() const {
    return sharedStoreLocation(m_server);
}

// A Qt database connection may only be used by the thread that made it, so the thread's address is
// part of the name.
QString PostgresStateStore::connectionName() const {
    return m_connectionPrefix + QLatin1Char('-') +
           QString::number(reinterpret_cast<quintptr>(QThread::currentThread()), 16);
}

void PostgresStateStore::dropConnection() {
    const QString name = connectionName();
    if (!QSqlDatabase::contains(name))
        return;
    {
        // The handle lives in a block of its own: removeDatabase() needs every handle to be gone,
        // or Qt warns that the connection is still in use. The false keeps database() from opening
        // a closed connection just to close it.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Reuses the thread's connection while it is open; otherwise connects, names the session and
// checks the schema before anyone gets the handle. A failure at any of these steps drops the
// connection, so a half-prepared one is never reused.
StoreResult<QSqlDatabase> PostgresStateStore::open() {
    const QString name = connectionName();
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            return db;
    }
    // The hold ended with the lost session. A fresh connection would work without it, letting
    // others write in the middle of the replacement, so this thread is refused until
    // releaseWholeArchive() clears the name.
    if (name == m_holdingConnection)
        return StoreProblem(StoreProblem::Kind::Unreachable,
                            QStringLiteral("the connection that held the archive was lost; nothing more is done"));
    // Each failure is turned into a problem once the connection's handle is gone, so that the
    // connection can be dropped.
    struct Unanswered {};
    struct EarlierLayout {};
    try {
        // The password source is called here, on the connecting thread, and may wait for its
        // answer.
        QSqlDatabase db = openServerConnection(m_server, m_password(), name);
        AnswerWatch watch(db, m_options.answerBound);
        try {
            nameSession(db, m_options.programName + QLatin1Char(' ') + m_author);
            if (m_options.readOnly) {
                // Reading creates nothing: without Merivo's tables the archive is empty.
                runStatement(db, QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
                // Version 0 means no archive. With a current version of 5, say, 6 is refused as
                // newer, 3 as earlier, and 5 is read. Unlike the migration below, this runs for
                // each new connection.
                const int version = serverSchemaVersion(db);
                if (version > currentServerSchemaVersion())
                    throw NewerServerSchema{version};
                if (version != 0 && version < currentServerSchemaVersion())
                    throw EarlierLayout{};
                m_noArchive = version == 0;
            } else if (!m_schemaChecked) {
                migrateServerSchema(db);
                // Set only once the migration has returned, so one that failed is tried again at
                // the next connection.
                m_schemaChecked = true;
            }
        } catch (const ServerConnectionFailure&) {
            // A statement cut short by the watch also arrives as a ServerConnectionFailure; only
            // the watch can tell silence from an error the server reported.
            if (watch.fired())
                throw Unanswered{};
            throw;
        }
        return db;
    } catch (const ServerConnectionFailure& failure) {
        dropConnection();
        return serverProblem(failure, StoreProblem::Kind::Unreadable);
    } catch (const Unanswered&) {
        dropConnection();
        return unanswered(m_options.answerBound);
    } catch (const EarlierLayout&) {
        dropConnection();
        return StoreProblem(StoreProblem::Kind::Unreadable,
                            QStringLiteral("the archive on the server is in an earlier layout; start Merivo with it "
                                           "once to bring it up to date"));
    } catch (const NewerServerSchema& newer) {
        dropConnection();
        return StoreProblem::writtenByNewerVersion(StoreProblem::Kind::Unreadable, newer.version);
    } catch (const ArchiveBusy& busy) {
        dropConnection();
        return busyProblem(StoreProblem::Kind::Unreadable, busy);
    }
}

// Wraps every call's work. `work` may throw ServerConnectionFailure or ArchiveBusy, which become
// problems here; other outcomes it must return itself.
template <typename T, typename Work>
StoreResult<T> PostgresStateStore::withConnection(StoreProblem::Kind failureKind, Work work) {
    bool broken = false;
    StoreResult<T> result = [&]() -> StoreResult<T> {
        StoreResult<QSqlDatabase> opened = open();
        if (!opened.ok()) {
            StoreProblem problem = opened.problem();
            // Unreachable passes through, so the caller can tell an outage from a refusal. Other
            // kinds take the caller's: open() reports Unreadable, which in a save becomes
            // WriteRefused.
            if (problem.kind != StoreProblem::Kind::Unreachable)
                problem.kind = failureKind;
            return problem;
        }
        QSqlDatabase& db = opened.value();
        AnswerWatch watch(db, m_options.answerBound);
        try {
            return work(db);
        } catch (const ServerConnectionFailure& failure) {
            broken = true;
            // No ROLLBACK here: it would wait on the same silent server. Dropping the connection
            // below ends the transaction instead.
            if (watch.fired())
                return unanswered(m_options.answerBound);
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            return serverProblem(failure, failureKind);
        } catch (const ArchiveBusy& busy) {
            // The connection itself is sound and is kept, so the transaction apply() began must be
            // ended here, or the next BEGIN would fall inside it. Where none is open, the server
            // only warns.
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            return busyProblem(failureKind, busy);
        }
    }();
    // A connection that failed is opened afresh next time (the server may have restarted); the
    // caller keeps what it asked to write and tries again.
    if (broken)
        dropConnection();
    return result;
}

StoreResult<platform::StoredRecords> PostgresStateStore::read(bool withOfferJson) {
    return withConnection<platform::StoredRecords>(
        StoreProblem::Kind::Unreadable,
        [this, withOfferJson](QSqlDatabase& db) -> StoreResult<platform::StoredRecords> {
            // Asked inside the work, since only open() finds out whether there is an archive.
            if (m_noArchive)
                return platform::StoredRecords{};
            // One snapshot: the rows come from one moment, whatever
            // colleagues write meanwhile.
            runStatement(db, QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
            platform::StoredRecords records = server::readRecords(db, withOfferJson);
            runStatement(db, QStringLiteral("COMMIT"));
            return records;
        });
}

StoreResult<platform::StoredRecords> PostgresStateStore::load() {
    return read(true);
}

StoreResult<platform::StoredRecords> PostgresStateStore::loadOverview() {
    return read(false);
}

// Unlike read(), it begins no transaction of its own, so nothing here ties its rows to the moment
// of another call.
StoreResult<QList<platform::OfferRow>> PostgresStateStore::loadOfferColumns() {
    return withConnection<QList<platform::OfferRow>>(
        StoreProblem::Kind::Unreadable, [this](QSqlDatabase& db) -> StoreResult<QList<platform::OfferRow>> {
            if (m_noArchive)
                return QList<platform::OfferRow>{};
            return server::readOfferColumns(db);
        });
}

StoreResult<QList<platform::OfferRow>> PostgresStateStore::loadOffers(const QStringList& ids) {
    // `ids` can be captured by reference because the work runs before this call returns.
    return withConnection<QList<platform::OfferRow>>(
        StoreProblem::Kind::Unreadable, [this, &ids](QSqlDatabase& db) -> StoreResult<QList<platform::OfferRow>> {
            if (m_noArchive)
                return QList<platform::OfferRow>{};
            return server::readOffers(db, ids);
        });
}

// Writes all the changes or none. An empty set succeeds without touching the server, so it does so
// offline and for a read-only store too.
StoreResult<> PostgresStateStore::apply(const platform::StoreChanges& changes) {
    if (changes.isEmpty())
        return {};
    if (m_options.readOnly)
        return StoreProblem(StoreProblem::Kind::WriteRefused,
                            QStringLiteral("the archive was opened for reading only"));
    return withConnection<std::monostate>(StoreProblem::Kind::WriteRefused, [&](QSqlDatabase& db) -> StoreResult<> {
        // The transaction begins before the wait for the archive, so giving up as busy leaves it
        // open for withConnection() to roll back.
        runStatement(db, QStringLiteral("BEGIN"));
        // A save never lands in the middle of an import replacing the archive.
        holdArchiveForSaving(db, m_options.saveWait);
        try {
            server::writeChanges(db, changes, m_author);
        } catch (const server::Conflict& conflict) {
            // Undoes whatever was written before the conflict was met. The connection is healthy,
            // so the problem is returned rather than thrown on, and the next call reuses it.
            runStatement(db, QStringLiteral("ROLLBACK"));
            return conflictProblem(conflict);
        } catch (const server::NumberTaken& taken) {
            runStatement(db, QStringLiteral("ROLLBACK"));
            StoreProblem problem(
                StoreProblem::Kind::NumberTaken,
                QStringLiteral("the number %1 was given to another offer meanwhile").arg(taken.number));
            problem.offerId = taken.offerId;
            return problem;
        }
        // A failure here leaves through withConnection() like any other, so success is reported
        // only after the server has confirmed the commit.
        runStatement(db, QStringLiteral("COMMIT"));
        return {};
    });
}

StoreResult<> PostgresStateStore::holdWholeArchive(std::chrono::milliseconds wait) {
    StoreResult<> held =
        withConnection<std::monostate>(StoreProblem::Kind::WriteRefused, [wait](QSqlDatabase& db) -> StoreResult<> {
            // Taken outside any transaction block, because the hold has to outlast this call and
            // span the later ones on the same connection.
            takeArchiveAlone(db, wait);
            return {};
        });
    // Noted only on success; from then on open() will not replace this thread's connection if it
    // breaks.
    if (held.ok())
        m_holdingConnection = connectionName();
    return held;
}

void PostgresStateStore::releaseWholeArchive() {
    // Does nothing when no hold is noted or when another thread calls, since the hold is tied to
    // the connection of the thread that took it.
    if (m_holdingConnection != connectionName())
        return;
    // Cleared before anything can fail, so that even after a lost connection this thread may
    // connect afresh.
    m_holdingConnection.clear();
    const QString name = connectionName();
    if (!QSqlDatabase::contains(name))
        return;
    bool released = false;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        // A closed connection has no session left on the server, and so no hold to release.
        if (!db.isOpen())
            return;
        // Bounds the release as well, so a silent server cannot keep the caller here; the failure
        // is swallowed and `released` stays false.
        AnswerWatch watch(db, m_options.answerBound);
        try {
            releaseArchive(db);
            released = true;
        } catch (const ServerConnectionFailure&) {
        }
    }
    // Otherwise the hold ends with the connection, which goes now.
    if (!released)
        dropConnection();
}

} // namespace merivo::services
