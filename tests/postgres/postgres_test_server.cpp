/*
 * Runs a throwaway PostgreSQL cluster for tests by driving initdb, pg_ctl and psql as child
 * processes. The constructor prepares the folder, creates the cluster, starts it on a free port
 * and then adds the test role and its database, each step needing the one before. Server tools go
 * through runTool(), which switches user when run as root, while SQL goes through psql on the Unix
 * socket. The folder, port and running flag are shared by all later calls, so a stopped server
 * comes back at the same address.
 */
#include "postgres_test_server.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUuid>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

#include <stdexcept>

namespace merivo::test {

namespace {

// Debian keeps the server's own tools outside PATH; MERIVO_PG_BINDIR points elsewhere if needed.
QString toolPath(const QString& tool) {
    // A variable that is set but empty counts as unset, so the folder is never blank.
    const QString folder = qEnvironmentVariableIsEmpty("MERIVO_PG_BINDIR")
                               ? QStringLiteral("/usr/lib/postgresql/15/bin")
                               : qEnvironmentVariable("MERIVO_PG_BINDIR");
    return folder + QLatin1Char('/') + tool;
}

[[noreturn]] void fail(const QString& what, const QString& output) {
    throw std::runtime_error(QString(what + QStringLiteral(":\n") + output).toStdString());
}

// A port nobody listens on right now; the kernel hands one out for port 0.
int freePort() {
    // Port stays 0 unless socket, bind and getsockname all succeed, so one check at the end covers
    // every failure. Binding to the loopback address asks about the same interface the server will
    // listen on.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    // Closed before the check below, so a failure leaks no descriptor, and the server can bind the
    // port itself.
    if (fd >= 0)
        ::close(fd);
    if (port == 0)
        throw std::runtime_error("no free port on 127.0.0.1");
    return port;
}

bool runningAsRoot() {
    return ::geteuid() == 0;
}

// Makes an SQL string literal by doubling single quotes: pass'word becomes 'pass''word'.
QString quoted(const QString& text) {
    QString inner = text;
    inner.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

} // namespace

PostgresTestServer::PostgresTestServer(bool durable)
    : m_durable(durable) {
    if (!m_folder.isValid())
        throw std::runtime_error("cannot create a temporary folder for the test server");
    // The temporary folder is open to its owner only. Handing it to `postgres` must come before
    // initdb, which runs as that user and creates the data folder inside.
    if (runningAsRoot()) {
        const passwd* postgres = ::getpwnam("postgres");
        if (postgres == nullptr ||
            ::chown(QFile::encodeName(m_folder.path()).constData(), postgres->pw_uid, postgres->pw_gid) != 0)
            throw std::runtime_error("running as root needs the `postgres` user (Debian's postgresql package)");
    }
    m_dataFolder = m_folder.filePath(QStringLiteral("data"));

    // The superuser's password only matters over TCP, where no test uses it.
    const QString passwordFile = m_folder.filePath(QStringLiteral("superuser-password"));
    QFile file(passwordFile);
    if (!file.open(QIODevice::WriteOnly) || file.write("superuser\n") < 0)
        throw std::runtime_error("cannot write the superuser's password file");
    // Closing flushes the password to disk before initdb, another process, reads it.
    file.close();
    // Under root the file belongs to root while initdb runs as `postgres`, hence the read right
    // for others.
    file.setPermissions(QFile::ReadOwner | QFile::ReadOther | QFile::WriteOwner);
    QString output;
    if (runTool(QStringLiteral("initdb"),
                {QStringLiteral("-D"), m_dataFolder, QStringLiteral("-U"), QStringLiteral("postgres"),
                 QStringLiteral("--pwfile=") + passwordFile, QStringLiteral("--auth-local=trust"),
                 QStringLiteral("--auth-host=scram-sha-256"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                 QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--no-sync")},
                &output) != 0)
        fail(QStringLiteral("initdb failed"), output);
    QFile::remove(passwordFile);

    // Another program may take the free port between asking and listening: try a few.
    for (int attempt = 0; !m_running; ++attempt) {
        // A new port for each try; start() reads m_port and sets m_running, which ends the loop.
        m_port = freePort();
        try {
            start();
        } catch (const std::runtime_error&) {
            // Attempts 0 and 1 swallow the error whatever its cause; the third failure reaches the
            // caller with the tool's output.
            if (attempt == 2)
                throw;
        }
    }
    // The role comes first because the database names it as owner. Both values go into one arg()
    // call, so a percent sign in the password is not taken for a placeholder.
    superuserSql(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD %2")
                     .arg(QString::fromLatin1(user), quoted(QString::fromUtf8(password))));
    // A call of its own: psql runs one -c string as a single transaction, and CREATE DATABASE
    // refuses to run inside one with other statements.
    superuserSql(
        QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(QString::fromLatin1(database), QString::fromLatin1(user)));
}

PostgresTestServer::~PostgresTestServer() {
    if (m_running) {
        try {
            // Stopped processes cannot act on pg_ctl's signal, so they are woken first; for
            // running ones SIGCONT changes nothing.
            resume(); // a test that failed while the server was frozen
            stop("immediate");
        } catch (const std::runtime_error&) {
            // The folder goes away with the object; a server that would not stop dies with it.
        }
    }
}

void PostgresTestServer::start() {
    QString options = QStringLiteral("-k %1 -p %2 -h 127.0.0.1").arg(m_folder.path()).arg(m_port);
    if (!m_durable)
        options += QStringLiteral(" -c fsync=off -c full_page_writes=off");
    QString output;
    // With -w pg_ctl returns once the server accepts connections, or fails after 30 seconds, so
    // SQL can follow at once.
    if (runTool(QStringLiteral("pg_ctl"),
                {QStringLiteral("-D"), m_dataFolder, QStringLiteral("-o"), options, QStringLiteral("-l"),
                 m_folder.filePath(QStringLiteral("server.log")), QStringLiteral("-w"), QStringLiteral("-t"),
                 QStringLiteral("30"), QStringLiteral("start")},
                &output) != 0) {
        // The server writes to its log rather than to pg_ctl's output, so the reason for a failed
        // start is usually found there.
        QFile log(m_folder.filePath(QStringLiteral("server.log")));
        log.open(QIODevice::ReadOnly);
        fail(QStringLiteral("pg_ctl start failed"), output + QString::fromUtf8(log.readAll()));
    }
    m_running = true;
}

void PostgresTestServer::stop(const char* mode) {
    QString output;
    if (runTool(QStringLiteral("pg_ctl"),
                {QStringLiteral("-D"), m_dataFolder, QStringLiteral("-m"), QString::fromLatin1(mode),
                 QStringLiteral("-w"), QStringLiteral("stop")},
                &output) != 0)
        fail(QStringLiteral("pg_ctl stop failed"), output);
    // Reached only after -w has seen the server end; after a failed stop the flag stays true and
    // the destructor tries again.
    m_running = false;
}

namespace {

// The server's main process (the first line of postmaster.pid) and every process it started.
QList<pid_t> serverProcesses(const QString& dataFolder) {
    QFile pidFile(dataFolder + QStringLiteral("/postmaster.pid"));
    if (!pidFile.open(QIODevice::ReadOnly))
        throw std::runtime_error("the test server has no postmaster.pid");
    const pid_t main = static_cast<pid_t>(pidFile.readLine().trimmed().toInt());
    QList<pid_t> processes{main};
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks, so read after its closing bracket.
        const QByteArray line = stat.readAll();
        // Skipping the bracket and the blank turns "812 (postgres) S 790 ..." into "S 790 ...", so
        // field 1 is the parent's pid. The last bracket counts, since a name may contain one too.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toInt() == main)
            processes.append(static_cast<pid_t>(entry.toInt()));
    }
    return processes;
}

} // namespace

void PostgresTestServer::pause() {
    // The main process heads the list and is frozen first, so it starts no new sessions while its
    // children are being stopped. m_running stays true, which lets the destructor thaw the server.
    for (pid_t process : serverProcesses(m_dataFolder))
        ::kill(process, SIGSTOP);
}

void PostgresTestServer::resume() {
    for (pid_t process : serverProcesses(m_dataFolder))
        ::kill(process, SIGCONT);
}

QString PostgresTestServer::createDatabase(const QString& prefix) const {
    // Twelve hex digits follow the prefix, as in schema_3f9a0c17be42. The name enters the SQL
    // unquoted, so the prefix must be a plain lower-case identifier: PostgreSQL folds capitals,
    // and the returned name would no longer match.
    QString name = prefix + QLatin1Char('_') + QUuid::createUuid().toString(QUuid::Id128).left(12);
    superuserSql(QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(name, QLatin1String(user)));
    return name;
}

QString PostgresTestServer::superuserSql(const QString& sql, const QString& onDatabase) const {
    QProcess psql;
    psql.setProcessChannelMode(QProcess::MergedChannels);
    // A host that begins with a slash means a socket folder to psql, where trust needs no
    // password. -X ignores the caller's psqlrc, which could change the output.
    psql.start(toolPath(QStringLiteral("psql")),
               {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"),
                QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"), m_folder.path(),
                QStringLiteral("-p"), QString::number(m_port), QStringLiteral("-U"), QStringLiteral("postgres"),
                QStringLiteral("-d"), onDatabase, QStringLiteral("-c"), sql});
    psql.waitForFinished(60000);
    const QString output = QString::fromUtf8(psql.readAll());
    if (psql.exitStatus() != QProcess::NormalExit || psql.exitCode() != 0)
        fail(QStringLiteral("psql failed on: ") + sql, output);
    // Without the final newline a single value can be compared directly, such as "1,2".
    return output.trimmed();
}

int PostgresTestServer::runTool(const QString& tool, const QStringList& arguments, QString* output) const {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // pg_ctl's server inherits the working folder; the postgres user may not enter the caller's.
    process.setWorkingDirectory(m_folder.path());
    if (runningAsRoot())
        process.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                                             QStringLiteral("--"), toolPath(tool)} +
                                                     arguments);
    else
        process.start(toolPath(tool), arguments);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
    }
    *output = QString::fromUtf8(process.readAll());
    if (process.error() == QProcess::FailedToStart)
        *output = tool + QStringLiteral(" could not be started (is Debian's postgresql installed?)");
    // A crashed or killed tool gives -1, so callers need only compare with 0.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace merivo::test
