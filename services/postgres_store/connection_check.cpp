#include "connection_check.h"

#include "answer_watch.h"
#include "connection_check_rights.h"
#include "connection_verdict.h"
#include "server_connection.h"
#include "server_problem.h"
#include "server_schema.h"

#include <QLocalSocket>
#include <QTcpSocket>
#include <QUuid>

#include <optional>

namespace merivo::services {

using platform::ConnectionReport;
using platform::ConnectionVerdict;

bool serverAnswers(const platform::SharedServer& server, int timeoutMs) {
    if (server.host.startsWith(QLatin1Char('/'))) {
        QLocalSocket socket;
        socket.connectToServer(server.host + QStringLiteral("/.s.PGSQL.") + QString::number(server.port));
        return socket.waitForConnected(timeoutMs);
    }
    QTcpSocket socket;
    socket.connectToHost(server.host.isEmpty() ? QStringLiteral("localhost") : server.host,
                         static_cast<quint16>(server.port));
    return socket.waitForConnected(timeoutMs);
}

namespace {

// The archive's version, or nothing when the server refused to show it to this user.
std::optional<int> readableSchemaVersion(QSqlDatabase& db) {
    try {
        return serverSchemaVersion(db);
    } catch (const ServerConnectionFailure& failure) {
        if (causeOfServerError(failure.error.nativeErrorCode()) == platform::StoreProblem::Cause::NoPermission)
            return std::nullopt;
        throw;
    }
}

ConnectionReport reportForSchema(QSqlDatabase& db, int current) {
    const std::optional<int> version = readableSchemaVersion(db);
    if (!version || (*version == 0 ? archiveHiddenFromUser(db) : !userMayReadArchive(db)))
        return {ConnectionVerdict::NoReadRight, {}};
    // Setting up and upgrading happen at the first start with the server; a user who may not do
    // them hears it now, before switching, rather than from a start that fails.
    if (*version == 0)
        return {userMaySetUpArchive(db) ? ConnectionVerdict::EmptyDatabase : ConnectionVerdict::CannotSetUp, {}};
    if (*version < current) {
        return {userMayUpgradeArchive(db) ? ConnectionVerdict::OlderSchema : ConnectionVerdict::CannotUpgrade,
                QString::number(*version)};
    }
    if (*version > current)
        return {ConnectionVerdict::NewerSchema, QString::number(*version)};
    // A current archive opens for a user who may only read it; saving is what would be refused.
    return {userMayWriteArchive(db) ? ConnectionVerdict::Ready : ConnectionVerdict::ReadOnly, {}};
}

} // namespace

ConnectionReport checkServerConnection(const platform::SharedServer& server, const QString& password,
                                       const QList<SchemaStep>& steps) {
    if (!serverAnswers(server))
        return {ConnectionVerdict::Unreachable, {}};
    const QString name = QStringLiteral("merivo-check-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    ConnectionReport report;
    {
        try {
            QSqlDatabase db = openServerConnection(server, password, name);
            {
                // A server that let the connection in and then stopped answering is not there.
                AnswerWatch watch(db);
                try {
                    report = reportForSchema(db, steps.constLast().version);
                } catch (const ServerConnectionFailure&) {
                    if (!watch.fired())
                        throw;
                    report = {ConnectionVerdict::Unreachable, {}};
                }
            }
            db.close();
        } catch (const ServerConnectionFailure& failure) {
            report = {verdictForConnectionFailure(failure.text()), failure.text()};
            // libpq ignores a password file others can read: say so rather than "wrong password".
            if (report.verdict == ConnectionVerdict::WrongPassword && password.isEmpty()) {
                const QString unsafe = unsafePasswordFile();
                if (!unsafe.isEmpty())
                    report = {ConnectionVerdict::UnsafePasswordFile, unsafe};
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
    return report;
}

} // namespace merivo::services
