#pragma once

#include "platform/database_choice.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace merivo::test {

// A PostgreSQL 15 server of the test's own: a fresh cluster in a temporary folder, listening on a
// Unix socket in that folder and on 127.0.0.1 at a free port, stopped and removed at the end.
// Run as root (as CI does), the cluster belongs to the `postgres` user, since PostgreSQL refuses
// to run as root. The superuser `postgres` may connect through the socket without a password;
// over TCP every role needs its password (scram-sha-256), as on a firm's real server.
class PostgresTestServer {
public:
    // The role and database a Merivo installation would be given by the firm's administrator.
    static constexpr const char* database = "merivo";
    static constexpr const char* user = "estimator";
    static constexpr const char* password = "s3cret pass'word";

    // Creates and starts the cluster, with the role and the database above. `durable` keeps
    // fsync on (for measurements); tests run without it. Throws std::runtime_error with the tools'
    // own output when the server does not come up. Without `durable`, commits still reach the
    // operating system before they are reported, so stopping the server "immediate" loses none.
    explicit PostgresTestServer(bool durable = false);
    ~PostgresTestServer();
    PostgresTestServer(const PostgresTestServer&) = delete;
    PostgresTestServer& operator=(const PostgresTestServer&) = delete;

    // Stops the server: "fast" ends sessions cleanly, "immediate" as a crash or a pulled cable would.
    void stop(const char* mode = "fast");
    // Starts it again on the same port and socket folder.
    void start();
    bool running() const { return m_running; }
    // Freezes every process of the server (SIGSTOP), as a hung machine would: the kernel still
    // accepts connections and acknowledges what is sent, but nothing answers. resume() thaws it.
    void pause();
    void resume();

    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return m_port; }
    QString socketFolder() const { return m_folder.path(); }

    // A new, empty database owned by `user`, named `prefix` and a random part; returns its name.
    QString createDatabase(const QString& prefix) const;
    // How a program reaches `database` (default: the one made at the start) as `user`, over TCP.
    platform::SharedServer address(const QString& database = QString::fromLatin1(PostgresTestServer::database)) const {
        return {host(), m_port, database, QString::fromLatin1(user), false};
    }

    // Runs SQL as the superuser through the socket and returns psql's unaligned output (one line
    // per row, "|" between columns). Throws std::runtime_error when psql fails.
    QString superuserSql(const QString& sql, const QString& onDatabase = QStringLiteral("postgres")) const;

private:
    // Runs a PostgreSQL tool, as the `postgres` user when this process is root; returns its
    // exit code and puts what it printed into `output`.
    int runTool(const QString& tool, const QStringList& arguments, QString* output) const;

    QTemporaryDir m_folder;
    QString m_dataFolder;
    int m_port = 0;
    bool m_durable = false;
    bool m_running = false;
};

} // namespace merivo::test
