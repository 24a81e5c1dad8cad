#include "server_connection.h"

namespace merivo::services {

QString ServerConnectionFailure::text() const {
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}

void prepareStatement(QSqlQuery& query, const QString& sql) {
    if (!query.prepare(sql))
        throw ServerConnectionFailure{query.lastError()};
}

void runStatement(QSqlQuery& query) {
    if (!query.exec())
        throw ServerConnectionFailure{query.lastError()};
}

void runStatement(QSqlDatabase& db, const QString& sql) {
    QSqlQuery query(db);
    if (!query.exec(sql))
        throw ServerConnectionFailure{query.lastError()};
}

QString serverConnectOptions(const platform::SharedServer& server) {
    // A server that does not answer within a few seconds is reported as unreachable rather than
    // left hanging.
    return QStringLiteral("sslmode=%1;connect_timeout=5;application_name=Merivo")
        .arg(server.requireTls ? QStringLiteral("require") : QStringLiteral("prefer"));
}

QSqlDatabase openServerConnection(const platform::SharedServer& server, const QString& password,
                                  const QString& connectionName) {
    QSqlDatabase db = QSqlDatabase::contains(connectionName)
                          ? QSqlDatabase::database(connectionName, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    if (!db.isValid())
        throw ServerConnectionFailure{db.lastError()};
    db.setHostName(server.host);
    db.setPort(server.port);
    db.setDatabaseName(server.database);
    db.setUserName(server.user);
    db.setPassword(password);
    db.setConnectOptions(serverConnectOptions(server));
    if (!db.open())
        throw ServerConnectionFailure{db.lastError()};
    return db;
}

} // namespace merivo::services
