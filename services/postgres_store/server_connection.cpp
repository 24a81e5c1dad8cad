#include "server_connection.h"

#include "answer_watch.h"

#include <QDebug>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

namespace merivo::services {

QString ServerConnectionFailure::text() const {
    // The server's first line says what went wrong; the lines after it (DETAIL, HINT, the
    // statement with a caret under it) and the driver's own "Unable to create query" are for the
    // log. Severity words are dropped: they say nothing to the user.
    static const QRegularExpression severity(QStringLiteral("^(?:ERROR|FATAL|PANIC):\\s*"));
    for (const QString& source : {error.databaseText(), error.driverText()}) {
        for (QString line : source.split(QLatin1Char('\n'))) {
            line = line.trimmed().remove(severity);
            if (!line.isEmpty())
                return line;
        }
    }
    const QString code = error.nativeErrorCode();
    return code.isEmpty() ? QStringLiteral("the server gave no reason")
                          : QStringLiteral("the server gave no reason (code %1)").arg(code);
}

QString ServerConnectionFailure::wholeText() const {
    return error.text();
}

pg_conn* libpqConnection(QSqlDatabase& db) {
    if (!db.isOpen() || db.driver() == nullptr)
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // The driver names the type either way, by its typedef or by the struct behind it.
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(handle.constData());
}

void prepareStatement(QSqlQuery& query, const QString& sql) {
    if (!query.prepare(sql))
        throw ServerConnectionFailure{query.lastError()};
    noteServerAnswered();
}

void runStatement(QSqlQuery& query) {
    if (!query.exec())
        throw ServerConnectionFailure{query.lastError()};
    noteServerAnswered();
}

void runStatement(QSqlDatabase& db, const QString& sql) {
    QSqlQuery query(db);
    if (!query.exec(sql))
        throw ServerConnectionFailure{query.lastError()};
    noteServerAnswered();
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
    // The server's notices and warnings ("there is no transaction in progress") go to the log;
    // libpq would print them on standard error, between the lines meant for the user.
    if (PGconn* connection = libpqConnection(db)) {
        PQsetNoticeProcessor(
            connection,
            [](void*, const char* message) {
                qDebug().noquote() << "Merivo's shared server noted:" << QString::fromUtf8(message).trimmed();
            },
            nullptr);
    }
    return db;
}

} // namespace merivo::services
