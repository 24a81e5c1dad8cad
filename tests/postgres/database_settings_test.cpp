// This computer's database choice: kept in its own small file, never with a password in it, and
// "Test connection" run through the service as the settings screen runs it.

#include "fakes/wait_for_task.h"
#include "local_database_settings.h"
#include "postgres_test_server.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using merivo::platform::ConnectionVerdict;
using merivo::platform::DatabaseChoice;
using merivo::platform::SharedServer;
using merivo::services::LocalDatabaseSettings;
using merivo::test::PostgresTestServer;
using merivo::test::waitForTask;

namespace {

// Every file under `folder` whose bytes contain `text`.
QStringList filesContaining(const QString& folder, const QString& text) {
    QStringList found;
    // Hidden files and subfolders are included, so a password left in a dot file or a nested
    // folder is found too.
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        // The whole file is searched as raw bytes for the text's UTF-8 form, so the file's format
        // does not matter.
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text.toUtf8()))
            found << file.fileName();
    }
    return found;
}

} // namespace

TEST(DatabaseSettings, TheChoiceIsKeptPerComputerAndNoPasswordIsWrittenWithoutAKeyring) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Merivo/database.ini"));
    // Neither the file nor its Merivo folder exists yet, so these are the defaults, and the save
    // below has to work without the folder being there.
    const DatabaseChoice initial = LocalDatabaseSettings(path).choice();
    EXPECT_FALSE(initial.useSharedServer);
    EXPECT_EQ(initial.server.port, 5432);
    EXPECT_EQ(initial.server.database, QStringLiteral("merivo"));

    DatabaseChoice choice;
    choice.useSharedServer = true;
    // Port and database differ from the defaults checked above, so a field that was not saved
    // shows up. The semicolon matters because it can start a comment in an ini file: the name has
    // to come back whole, not as "firma".
    choice.server = {QStringLiteral("ured.local"), 6543, QStringLiteral("firma; drop"), QStringLiteral("ana"), true};
    EXPECT_EQ(LocalDatabaseSettings(path).setChoice(choice), std::nullopt);
    // A new object reads the choice back, so the values come from the file and not from the memory
    // of the one that saved them.
    const DatabaseChoice reread = LocalDatabaseSettings(path).choice();
    EXPECT_TRUE(reread.useSharedServer);
    EXPECT_EQ(reread.server.host, choice.server.host);
    EXPECT_EQ(reread.server.port, 6543);
    EXPECT_EQ(reread.server.database, choice.server.database);
    EXPECT_EQ(reread.server.user, choice.server.user);
    EXPECT_TRUE(reread.server.requireTls);

    // The test runs without a desktop session, so no keyring answers: the password is refused
    // rather than put anywhere in the clear.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    LocalDatabaseSettings settings(path);
    EXPECT_FALSE(waitForTask(settings.rememberPassword(choice.server, QStringLiteral("tajna-lozinka-42"))));
    EXPECT_EQ(filesContaining(folder.path(), QStringLiteral("tajna-lozinka-42")), QStringList());
}

TEST(DatabaseSettings, AChoiceThatCannotBeWrittenIsReported) {
    QTemporaryDir folder;
    // A plain file blocks the folder's creation whatever rights the test runs with, even as root,
    // where a read-only folder would not.
    QFile blocker(folder.filePath(QStringLiteral("Merivo")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    LocalDatabaseSettings settings(folder.filePath(QStringLiteral("Merivo/database.ini")));
    const std::optional<QString> problem = settings.setChoice(DatabaseChoice{});
    ASSERT_TRUE(problem.has_value());
    EXPECT_TRUE(problem->contains(folder.path())) << problem->toStdString();
}

TEST(DatabaseSettings, TestConnectionRunsOnAWorkerAndFindsThePasswordFile) {
    PostgresTestServer server;
    QTemporaryDir folder;
    const QString passwordFile = folder.filePath(QStringLiteral("pgpass"));
    QFile file(passwordFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The two texts go into one arg call, so a percent sign in the user name or password is not
    // taken for a placeholder.
    file.write(QStringLiteral("127.0.0.1:%1:merivo:%2:%3\n")
                   .arg(server.port())
                   .arg(QLatin1String(PostgresTestServer::user), QString::fromUtf8(PostgresTestServer::password))
                   .toUtf8());
    file.close();
    // libpq ignores a password file that group or others can access, so only the owner's rights
    // are set.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    qputenv("PGPASSFILE", passwordFile.toUtf8());
    // With no keyring to answer, the empty password below can only be filled from the file.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");

    LocalDatabaseSettings settings(folder.filePath(QStringLiteral("database.ini")));
    const SharedServer address = server.address();
    // An empty database can only be reported after a successful login, so this verdict also proves
    // that the file's password was used.
    EXPECT_EQ(waitForTask(settings.testConnection(address, QString())).verdict, ConnectionVerdict::EmptyDatabase);
    // The file still holds the right password, so this fails only if a typed password takes
    // precedence over it.
    EXPECT_EQ(waitForTask(settings.testConnection(address, QStringLiteral("wrong"))).verdict,
              ConnectionVerdict::WrongPassword);
}
