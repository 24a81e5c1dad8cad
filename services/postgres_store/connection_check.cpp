#include "connection_check.h"

#include "connection_verdict.h"
#include "server_connection.h"
#include "server_schema.h"

#include <QLocalSocket>
#include <QTcpSocket>
#include <QUuid>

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

ConnectionReport reportForSchema(QSqlDatabase& db, int current) {
    const int version = serverSchemaVersion(db);
    if (version == 0)
        return {ConnectionVerdict::EmptyDatabase, {}};
    if (version < current)
        return {ConnectionVerdict::OlderSchema, QString::number(version)};
    if (version > current)
        return {ConnectionVerdict::NewerSchema, QString::number(version)};
    return {ConnectionVerdict::Ready, {}};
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
            report = reportForSchema(db, steps.constLast().version);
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
