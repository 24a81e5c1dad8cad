#pragma once

#include "platform/database_choice.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <functional>

struct pg_conn; // libpq's connection (PGconn)

namespace merivo::services {

// Gives the password to connect with, on the thread that connects; it may wait for it there.
using PasswordSource = std::function<QString()>;

// Why a connection to the shared server could not be made or used: the driver's error, kept
// whole so the caller can tell the user what went wrong.
struct ServerConnectionFailure {
    QSqlError error;
    // The server's or libpq's own words, their first line ("password authentication failed for
    // user …"); never empty.
    QString text() const;
    // Everything the driver said, over several lines: for the log.
    QString wholeText() const;
};

// Opens a QPSQL connection named `connectionName` on the calling thread to `server`. With an
// empty `password` libpq looks for one in ~/.pgpass (or PGPASSFILE) itself. TLS is used when the
// server offers it, or demanded when `server.requireTls`. Throws ServerConnectionFailure.
QSqlDatabase openServerConnection(const platform::SharedServer& server, const QString& password,
                                  const QString& connectionName);

// libpq's connection behind an open QPSQL connection, for what Qt does not reach (its socket,
// its notices); nothing for another driver or a closed connection. Only the connection's own
// thread may use it, except to read its socket.
pg_conn* libpqConnection(QSqlDatabase& db);

// The statements' common steps, raising ServerConnectionFailure: a statement the server refused
// to prepare (a lost connection, most often) fails at once rather than at its execution.
void prepareStatement(QSqlQuery& query, const QString& sql);
void runStatement(QSqlQuery& query);
void runStatement(QSqlDatabase& db, const QString& sql);

// The fixed connection options: only our own values go there, never anything a user typed
// (the driver quotes host, database and user itself).
QString serverConnectOptions(const platform::SharedServer& server);

} // namespace merivo::services
