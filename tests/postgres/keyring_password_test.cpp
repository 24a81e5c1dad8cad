// The server's password in a real desktop keyring: a session bus and GNOME's Secret Service of
// their own, as on a desktop where one runs. The password kept there is what a program then
// connects with, and it is nowhere in the clear under the user's home.

#include "fakes/wait_for_task.h"
#include "keyring_passwords.h"
#include "local_database_settings.h"
#include "postgres_test_server.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using merivo::platform::ConnectionVerdict;
using merivo::platform::SharedServer;
using merivo::services::LocalDatabaseSettings;
using merivo::services::readKeyringPasswordNow;
using merivo::test::PostgresTestServer;
using merivo::test::waitForTask;

namespace {

// A session bus that starts no services of its own. The system's session bus starts GNOME's
// keyring daemon for the first call to the Secret Service: a call made before the daemon below
// has taken its name would start a second one, locked and without a keyring, which then holds the
// name in its place (the more often, the busier the machine) and outlives the test.
QByteArray busConfiguration(const QString& socketFolder) {
    return QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                          " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                          "<busconfig>\n"
                          "  <type>session</type>\n"
                          "  <listen>unix:dir=%1</listen>\n"
                          "  <auth>EXTERNAL</auth>\n"
                          "  <policy context=\"default\">\n"
                          "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                          "    <allow eavesdrop=\"true\"/>\n"
                          "    <allow own=\"*\"/>\n"
                          "  </policy>\n"
                          "</busconfig>\n")
        .arg(socketFolder.toHtmlEscaped())
        .toUtf8();
}

// Whether `name` has an owner on the bus at `address` within `timeoutMs`.
bool waitForName(const QString& address, const QString& name, int timeoutMs) {
    const QString connectionName = QStringLiteral("keyring-test-watch");
    bool owned = false;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(address, connectionName);
        if (bus.isConnected()) {
            // Watching starts before asking, so a name taken in between is not missed.
            QDBusServiceWatcher watcher(name, bus, QDBusServiceWatcher::WatchForRegistration);
            QEventLoop loop;
            QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, &loop, &QEventLoop::quit);
            QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
            if (!bus.interface()->isServiceRegistered(name))
                loop.exec();
            owned = bus.interface()->isServiceRegistered(name);
        }
    }
    QDBusConnection::disconnectFromBus(connectionName);
    return owned;
}

// A desktop session's keyring: a session bus, and GNOME's keyring daemon on it, unlocked, with
// its files under `home`.
class DesktopKeyring {
public:
    explicit DesktopKeyring(const QString& home) {
        qputenv("HOME", home.toUtf8());
        qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());
        // The daemon's control socket goes there; a folder of this session's own, as a desktop has.
        const QString runtime = home + QStringLiteral("/run");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
        const QString configuration = home + QStringLiteral("/session-bus.conf");
        QFile file(configuration);
        if (!file.open(QIODevice::WriteOnly) || file.write(busConfiguration(runtime)) < 0)
            return;
        file.close();
        m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + configuration,
                                                    QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!m_bus.waitForStarted(10000))
            return;
        while (!m_bus.canReadLine()) {
            if (!m_bus.waitForReadyRead(30000))
                return;
        }
        const QByteArray address = m_bus.readLine().trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        m_keyring.start(
            QStringLiteral("gnome-keyring-daemon"),
            {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
        if (!m_keyring.waitForStarted(10000))
            return;
        m_keyring.write("the keyring's own unlock word\n");
        m_keyring.closeWriteChannel();
        // The daemon takes the Secret Service's name once its unlocked keyring is ready.
        m_running = waitForName(QString::fromUtf8(address), QStringLiteral("org.freedesktop.secrets"), 60000);
    }
    ~DesktopKeyring() {
        for (QProcess* process : {&m_keyring, &m_bus}) {
            process->terminate();
            if (!process->waitForFinished(5000))
                process->kill();
        }
    }
    bool running() const { return m_running; }
    QByteArray messages() { return m_bus.readAllStandardError() + m_keyring.readAllStandardError(); }

private:
    QProcess m_bus;
    QProcess m_keyring;
    bool m_running = false;
};

QStringList filesContaining(const QString& folder, const QByteArray& text) {
    QStringList found;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
            found << file.fileName();
    }
    return found;
}

} // namespace

TEST(KeyringPassword, APasswordKeptInTheKeyringIsWhatTheProgramConnectsWithAndIsNowhereInTheClear) {
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty())
        GTEST_SKIP() << "dbus-daemon and gnome-keyring-daemon are needed (Debian: dbus, gnome-keyring)";
    PostgresTestServer server;
    QTemporaryDir home;
    DesktopKeyring keyring(home.path());
    ASSERT_TRUE(keyring.running()) << keyring.messages().toStdString();
    // No password file to fall back on: the connection below can only have its password from the keyring.
    qputenv("PGPASSFILE", home.filePath(QStringLiteral("no-such-file")).toUtf8());

    const SharedServer address = server.address();
    const QString password = QString::fromUtf8(PostgresTestServer::password);
    LocalDatabaseSettings settings(home.filePath(QStringLiteral("database.ini")));
    ASSERT_TRUE(waitForTask(settings.rememberPassword(address, password))) << keyring.messages().toStdString();

    EXPECT_EQ(readKeyringPasswordNow(address, 10000), password);
    EXPECT_EQ(waitForTask(settings.testConnection(address, QString())).verdict, ConnectionVerdict::EmptyDatabase);
    SharedServer otherUser = address;
    otherUser.user = QStringLiteral("somebody-else");
    EXPECT_EQ(readKeyringPasswordNow(otherUser, 10000), std::nullopt);
    EXPECT_EQ(filesContaining(home.path(), PostgresTestServer::password), QStringList());
}
