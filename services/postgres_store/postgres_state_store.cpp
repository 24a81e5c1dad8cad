#include "postgres_state_store.h"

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

} // namespace

QString sharedStoreLocation(const platform::SharedServer& server) {
    return QStringLiteral("postgresql://%1@%2:%3/%4")
        .arg(server.user, server.host)
        .arg(server.port)
        .arg(server.database);
}

PostgresStateStore::PostgresStateStore(platform::SharedServer server, QString password)
    : PostgresStateStore(std::move(server), [password = std::move(password)] { return password; }) {}

PostgresStateStore::PostgresStateStore(platform::SharedServer server, PasswordSource password)
    : m_server(std::move(server))
    , m_password(std::move(password))
    , m_connectionPrefix(QStringLiteral("merivo-server-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    , m_author(m_server.user + QLatin1Char('@') + QSysInfo::machineHostName()) {}

PostgresStateStore::~PostgresStateStore() {
    m_listener.reset();
    for (const QString& name : QSqlDatabase::connectionNames()) {
        if (name.startsWith(m_connectionPrefix))
            QSqlDatabase::removeDatabase(name);
    }
}

void PostgresStateStore::watchForChanges(std::function<void(const QString& table)> changed) {
    m_listener.reset();
    if (changed)
        m_listener = std::make_unique<ServerChangeListener>(m_server, m_password, std::move(changed));
}

QString PostgresStateStore::location() const {
    return sharedStoreLocation(m_server);
}

QString PostgresStateStore::connectionName() const {
    return m_connectionPrefix + QLatin1Char('-') +
           QString::number(reinterpret_cast<quintptr>(QThread::currentThread()), 16);
}

void PostgresStateStore::dropConnection() {
    const QString name = connectionName();
    if (!QSqlDatabase::contains(name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

StoreResult<QSqlDatabase> PostgresStateStore::open() {
    const QString name = connectionName();
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            return db;
    }
    try {
        QSqlDatabase db = openServerConnection(m_server, m_password(), name);
        if (!m_schemaChecked) {
            migrateServerSchema(db);
            m_schemaChecked = true;
        }
        return db;
    } catch (const ServerConnectionFailure& failure) {
        dropConnection();
        return serverProblem(failure, StoreProblem::Kind::Unreadable);
    } catch (const NewerServerSchema& newer) {
        dropConnection();
        return StoreProblem::writtenByNewerVersion(StoreProblem::Kind::Unreadable, newer.version);
    }
}

template <typename T, typename Work>
StoreResult<T> PostgresStateStore::withConnection(StoreProblem::Kind failureKind, Work work) {
    bool broken = false;
    StoreResult<T> result = [&]() -> StoreResult<T> {
        StoreResult<QSqlDatabase> opened = open();
        if (!opened.ok()) {
            StoreProblem problem = opened.problem();
            if (problem.kind != StoreProblem::Kind::Unreachable)
                problem.kind = failureKind;
            return problem;
        }
        QSqlDatabase& db = opened.value();
        try {
            return work(db);
        } catch (const ServerConnectionFailure& failure) {
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            broken = true;
            return serverProblem(failure, failureKind);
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
        StoreProblem::Kind::Unreadable, [withOfferJson](QSqlDatabase& db) -> StoreResult<platform::StoredRecords> {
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

StoreResult<QList<platform::OfferRow>> PostgresStateStore::loadOfferColumns() {
    return withConnection<QList<platform::OfferRow>>(
        StoreProblem::Kind::Unreadable,
        [](QSqlDatabase& db) -> StoreResult<QList<platform::OfferRow>> { return server::readOfferColumns(db); });
}

StoreResult<QList<platform::OfferRow>> PostgresStateStore::loadOffers(const QStringList& ids) {
    return withConnection<QList<platform::OfferRow>>(
        StoreProblem::Kind::Unreadable,
        [&ids](QSqlDatabase& db) -> StoreResult<QList<platform::OfferRow>> { return server::readOffers(db, ids); });
}

StoreResult<> PostgresStateStore::apply(const platform::StoreChanges& changes) {
    if (changes.isEmpty())
        return {};
    return withConnection<std::monostate>(StoreProblem::Kind::WriteRefused, [&](QSqlDatabase& db) -> StoreResult<> {
        runStatement(db, QStringLiteral("BEGIN"));
        try {
            server::writeChanges(db, changes, m_author);
        } catch (const server::Conflict& conflict) {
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
        runStatement(db, QStringLiteral("COMMIT"));
        return {};
    });
}

} // namespace merivo::services
