// The server's password in a real desktop keyring: a session bus and GNOME's Secret Service of
// their own, as on a desktop where one runs. The password kept there is what a program then
// connects with, and it is nowhere in the clear under the user's home.

#include "fakes/wait_for_task.h"
#include "keyring_passwords.h"
#include "local_database_settings.h"
#include "postgres_test_server.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

using merivo::platform::ConnectionVerdict;
using merivo::platform::SharedServer;
using merivo::services::LocalDatabaseSettings;
using merivo::services::readKeyringPasswordNow;
using merivo::test::PostgresTestServer;
using merivo::test::waitForTask;

namespace {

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
        m_bus.start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!m_bus.waitForReadyRead(10000))
            return;
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.readLine().trimmed());
        m_keyring.start(
            QStringLiteral("gnome-keyring-daemon"),
            {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
        m_running = m_keyring.waitForStarted(10000);
        m_keyring.write("the keyring's own unlock word\n");
        m_keyring.closeWriteChannel();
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
    ASSERT_TRUE(keyring.running());
    // No password file to fall back on: the connection below can only have its password from the keyring.
    qputenv("PGPASSFILE", home.filePath(QStringLiteral("no-such-file")).toUtf8());

    const SharedServer address = server.address();
    const QString password = QString::fromUtf8(PostgresTestServer::password);
    LocalDatabaseSettings settings(home.filePath(QStringLiteral("database.ini")));
    // The daemon takes its name on the bus a moment after it starts.
    bool kept = false;
    for (int attempt = 0; attempt < 50 && !kept; ++attempt) {
        kept = waitForTask(settings.rememberPassword(address, password));
        if (!kept)
            QThread::msleep(200);
    }
    ASSERT_TRUE(kept) << keyring.messages().toStdString();

    EXPECT_EQ(readKeyringPasswordNow(address, 10000), password);
    EXPECT_EQ(waitForTask(settings.testConnection(address, QString())).verdict, ConnectionVerdict::EmptyDatabase);
    SharedServer otherUser = address;
    otherUser.user = QStringLiteral("somebody-else");
    EXPECT_EQ(readKeyringPasswordNow(otherUser, 10000), std::nullopt);
    EXPECT_EQ(filesContaining(home.path(), PostgresTestServer::password), QStringList());
}
