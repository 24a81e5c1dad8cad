#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace merivo::platform {

// The firm's shared PostgreSQL server as this computer reaches it. The password is not part of
// it: it comes from the desktop's keyring or from PostgreSQL's own ~/.pgpass.
struct SharedServer {
    QString host;
    int port = 5432;
    QString database = QStringLiteral("merivo");
    QString user;
    // Otherwise TLS is used when the server offers it.
    bool requireTls = false;
};

// Where this computer keeps the archive. Stored per computer, never in the shared data.
struct DatabaseChoice {
    bool useSharedServer = false;
    SharedServer server;
};

// What a connection attempt found, for the settings screen to say in plain words.
enum class ConnectionVerdict {
    Ready,              // the server holds a current archive
    EmptyDatabase,      // reachable and allowed in; the archive's tables are made at first use
    OlderSchema,        // an archive of an older Merivo: it is brought up to date at first use
    NewerSchema,        // written by a newer Merivo than this one
    Unreachable,        // no server answers at that host and port
    WrongPassword,      // the server refused the user or the password (or none was found)
    NoSuchDatabase,     // the server has no database of that name
    TlsUnavailable,     // TLS is required but the server does not offer it
    NotAllowed,         // the server does not let this computer or user in at all
    UnsafePasswordFile, // ~/.pgpass is readable by others, so PostgreSQL ignores it
    Other,              // anything else; `detail` holds the server's own words
    NoReadRight,        // allowed in, but the user may not read the archive's tables
    CannotSetUp,        // an empty database, in which the user may not create the archive's tables
    CannotUpgrade,      // an archive of an older Merivo, which the user may not bring up to date
    ReadOnly,           // a current archive the user may read but not save anything to
};

struct ConnectionReport {
    ConnectionVerdict verdict = ConnectionVerdict::Other;
    QString detail;
};

// Reads and keeps this computer's database choice, tests a connection and keeps a password in
// the desktop's keyring.
class DatabaseSettings {
public:
    static constexpr const char* serviceName = "merivo.DatabaseSettings";
    virtual ~DatabaseSettings() = default;

    // The stored choice; "this computer" when none was made.
    virtual DatabaseChoice choice() = 0;
    // Keeps the choice for the next start; nothing when kept, else why not ("cannot write …").
    virtual std::optional<QString> setChoice(const DatabaseChoice& choice) = 0;

    // Connects with `password` (or, when empty, the keyring's or ~/.pgpass's) and says what it found.
    virtual QCoro::Task<ConnectionReport> testConnection(SharedServer server, QString password) = 0;

    // Keeps `password` for `server` in the desktop's keyring. False when no keyring runs; the
    // password is then not kept anywhere and ~/.pgpass is the way to give it.
    virtual QCoro::Task<bool> rememberPassword(SharedServer server, QString password) = 0;
};

} // namespace merivo::platform
