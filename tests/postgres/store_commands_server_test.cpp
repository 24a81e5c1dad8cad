// merivo export | import | backup with --store postgresql://…, run as a user's script runs them:
// a local archive copied to the server and back gives the same export byte for byte, and a
// password never goes into the address nor into a message.

#include "core/offer_rows.h"
#include "core/stored_state.h"
#include "postgres_state_store.h"
#include "postgres_test_server.h"
#include "sqlite_state_store.h"
#include "support/test_data.h"
#include "support/test_files.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace merivo;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using merivo::test::PostgresTestServer;

namespace {

using merivo::test::fileBytes;

// What a finished run of the tool leaves to check. Both fields are filled by `finished()`;
// standard output is not kept, so the tests judge a run by its exit code, its error text and the
// files it wrote.
struct ToolRun {
    int exitCode = -1;
    QString err;
};

// A local store as a firm brings it: three offers, two of them under the same hand-typed number,
// prices and settings.
void makeLocalStore(const QString& path) {
    services::SqliteStateStore store(path);
    platform::StoreChanges changes;
    // Rows 1 and 2 are both "01/05.24". As new offers they would be refused as a number already
    // taken, so the change needs `keepsNumbers` below.
    const char* numbers[] = {"02/05.24", "01/05.24", "01/05.24"};
    for (int i = 0; i < 3; ++i) {
        Offer offer;
        offer.number = QString::fromUtf8(numbers[i]);
        offer.client = QStringLiteral("Klijent Šime %1").arg(i);
        // Quotes, a line break and letters outside ASCII must come through JSON and both databases
        // unaltered for the byte comparison to hold.
        offer.note = QStringLiteral("Napomena \"s navodnicima\"\nu dva reda");
        offer.items.append({QStringLiteral("Pločice"), QStringLiteral("Materijal"), 2.5, QStringLiteral("m2"), 40,
                            QStringLiteral("EUR")});
        changes.offers.append(offerRow(QStringLiteral("id-%1").arg(i), i, 0, offer));
    }
    changes.prices = {
        {{u"price-0"_s, recordText(PriceItem{QStringLiteral("Fuga"), {}, QStringLiteral("kg"), 1, 3.2, {}, {}})},
         {u"price-1"_s, recordText(PriceItem{QStringLiteral("Rad"), {}, QStringLiteral("h"), 1, 25, {}, {}})}}};
    CompanySettings settings;
    settings.name = QStringLiteral("Obrt Šime");
    changes.settings = recordText(settings);
    changes.keepsNumbers = true;
    // A failed ASSERT returns from this helper alone, and needs a function returning void. The
    // store closes at the end of the scope, before a merivo process opens the file.
    ASSERT_TRUE(store.apply(changes).ok());
}

// A local store of `count` offers for `client`, each under its own number.
void makeArchive(const QString& path, int count, const QString& client) {
    services::SqliteStateStore store(path);
    platform::StoreChanges changes;
    for (int i = 0; i < count; ++i) {
        Offer offer;
        // Padded to three digits: i = 0 gives "001/12.26", i = 299 gives "300/12.26". No number
        // repeats within one archive, so `keepsNumbers` stays unset.
        offer.number = QStringLiteral("%1/12.26").arg(i + 1, 3, 10, QLatin1Char('0'));
        offer.client = client;
        // The client is part of the id, so archives for two clients share numbers but no ids:
        // "Ana-0" and "Boris-0" would stand side by side if they were merged.
        changes.offers.append(offerRow(QStringLiteral("%1-%2").arg(client).arg(i), -i, 0, offer));
    }
    ASSERT_TRUE(store.apply(changes).ok());
}

// Runs the built tool as a separate process against a real server. The server is shared by the
// whole suite; the database, the folder and the password file are new for each test, so no test
// sees another's offers or backups.
class ServerStoreCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = std::make_unique<PostgresTestServer>(); }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override {
        // The returned name is the one to use: the password file and `serverAddress()` must both
        // carry it.
        database = server->createDatabase(QStringLiteral("cli"));
        // The password where libpq looks for it, readable by the user alone.
        QFile pgpass(path("pgpass"));
        ASSERT_TRUE(pgpass.open(QIODevice::WriteOnly));
        pgpass.write(QStringLiteral("127.0.0.1:%1:%2:%3:%4\n")
                         .arg(server->port())
                         .arg(database, QString::fromLatin1(PostgresTestServer::user),
                              QString::fromLatin1(PostgresTestServer::password))
                         .toUtf8());
        // On Unix libpq ignores a password file that group or others can read. The file is closed
        // when SetUp returns, so its text is written out before a test starts the tool.
        pgpass.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }

    QString path(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }
    QString serverAddress() const {
        return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3")
            .arg(QString::fromLatin1(PostgresTestServer::user))
            .arg(server->port())
            .arg(database);
    }

    // Returns without waiting, which lets a test run two imports at once or freeze the server
    // under one. The caller must keep the process object: destroying it kills a tool still
    // running.
    std::unique_ptr<QProcess> startMerivo(const QStringList& arguments, const QString& passwordFile) const {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Takes the place of the user's own ~/.pgpass, so a run finds the password given here or
        // none.
        environment.insert(QStringLiteral("PGPASSFILE"), passwordFile);
        // Moves the tool's data folder into the test's own, which is why its backups are looked
        // for under data/Merivo/backups and the user's real ones stay untouched.
        environment.insert(QStringLiteral("XDG_DATA_HOME"), path("data"));
        // No keyring here: the password comes from the file above.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
        process->setProcessEnvironment(environment);
        process->start(test::buildPath("merivo"), arguments);
        return process;
    }
    static ToolRun finished(QProcess& process) {
        // `waitForFinished()` returns false for a process that has already ended, so a test that
        // did its own waiting can still pass the process here.
        if (process.state() != QProcess::NotRunning) {
            EXPECT_TRUE(process.waitForFinished(60000));
        }
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
    }
    ToolRun merivo(const QStringList& arguments, const QString& passwordFile) const {
        // The temporary process object lives to the end of the full expression, long enough for
        // `finished()` to read from it.
        return finished(*startMerivo(arguments, passwordFile));
    }
    ToolRun merivo(const QStringList& arguments) const { return merivo(arguments, path("pgpass")); }
    // Looks into this test's database without going through the tool, so a check does not rest on
    // the code under test.
    QString superuserSql(const char* sql) const { return server->superuserSql(QString::fromLatin1(sql), database); }
    QStringList serverCopies() const {
        return QDir(path("data/Merivo/backups")).entryList({QStringLiteral("server-before-import-*.json")});
    }
    // Holds the archive as an import in another process would.
    std::unique_ptr<services::PostgresStateStore> importingElsewhere() const {
        // The caller keeps the returned store for as long as the archive should stay held. The
        // program name set here turns up in the message that a refused import prints.
        services::ServerStoreOptions options;
        options.programName = QStringLiteral("merivo import");
        auto store = std::make_unique<services::PostgresStateStore>(
            server->address(database), QString::fromUtf8(PostgresTestServer::password), options);
        EXPECT_TRUE(store->holdWholeArchive(1s).ok());
        return store;
    }

    // Runs even after a failed ASSERT, so a test that stops while the server is frozen does not
    // leave it frozen for the next one. Tests that never paused it come through here too.
    void TearDown() override { server->resume(); }

    static std::unique_ptr<PostgresTestServer> server;
    QTemporaryDir folder;
    QString database;
};

std::unique_ptr<PostgresTestServer> ServerStoreCommands::server;

} // namespace

TEST_F(ServerStoreCommands, ALocalArchiveCopiedToTheServerAndBackExportsTheSameBytes) {
    makeLocalStore(path("local.sqlite"));
    ASSERT_EQ(merivo({u"export"_s, u"--store"_s, path("local.sqlite"), u"--output"_s, path("local.json")}).exitCode, 0);

    const ToolRun imported = merivo({u"import"_s, path("local.json"), u"--store"_s, serverAddress()});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    // What the server held before is kept as an export beside the local backups.
    EXPECT_EQ(QDir(path("data/Merivo/backups")).entryList({QStringLiteral("server-before-import-*.json")}).size(), 1);

    ASSERT_EQ(merivo({u"export"_s, u"--store"_s, serverAddress(), u"--output"_s, path("server.json")}).exitCode, 0);
    EXPECT_EQ(fileBytes(path("server.json")), fileBytes(path("local.json")));

    // The backup is an SQLite file, whose bytes say nothing about equal content, so it is exported
    // again and the two exports are compared.
    const ToolRun copied = merivo({u"backup"_s, u"--store"_s, serverAddress(), u"--output"_s, path("copy.sqlite")});
    ASSERT_EQ(copied.exitCode, 0) << copied.err.toStdString();
    ASSERT_EQ(merivo({u"export"_s, u"--store"_s, path("copy.sqlite"), u"--output"_s, path("copy.json")}).exitCode, 0);
    EXPECT_EQ(fileBytes(path("copy.json")), fileBytes(path("local.json")));
    // Two empty files would also be equal; this keeps the comparisons above from passing on
    // nothing.
    ASSERT_FALSE(fileBytes(path("local.json")).isEmpty());
}

TEST_F(ServerStoreCommands, APasswordIsNeverTakenFromTheAddressNorShown) {
    const QString password = QString::fromLatin1(PostgresTestServer::password);
    // Percent-encoded so that the address stays well formed and is refused for holding a password,
    // not for bad syntax.
    const QString withPassword =
        QStringLiteral("postgresql://%1:%2@127.0.0.1:%3/%4")
            .arg(QString::fromLatin1(PostgresTestServer::user), QString::fromLatin1(QUrl::toPercentEncoding(password)))
            .arg(server->port())
            .arg(database);
    // Exit code 2 stands for arguments refused as given, 1 for a command that was accepted and
    // then failed: the address without a password is fine, but with no password file the
    // connection fails. The restore case gets 2 although local.sqlite is never made here.
    struct Case {
        QStringList arguments;
        QString passwordFile;
        int exitCode;
        const char* says;
    } cases[] = {
        {{u"export"_s, u"--store"_s, withPassword, u"--output"_s, path("x.json")}, path("pgpass"), 2, "not accepted"},
        {{u"export"_s, u"--store"_s, serverAddress(), u"--output"_s, path("x.json")},
         path("no-such-file"),
         1,
         "password"},
        {{u"restore"_s, path("local.sqlite"), u"--store"_s, serverAddress()}, path("pgpass"), 2, "export it"},
        {{u"export"_s, u"--store"_s, u"postgresql://127.0.0.1/x"_s, u"--output"_s, path("x.json")},
         path("pgpass"),
         2,
         "needs a user"},
    };
    for (const Case& c : cases) {
        const ToolRun run = merivo(c.arguments, c.passwordFile);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.says))) << run.err.toStdString();
        // Looks for a fixed text, so it proves something only while the server's test password
        // contains it.
        EXPECT_FALSE(run.err.contains(QStringLiteral("s3cret"))) << run.err.toStdString();
        // The cases share one output path, so a file left by one would fail the later ones as
        // well.
        EXPECT_FALSE(QFile::exists(path("x.json")));
    }
}

TEST_F(ServerStoreCommands, TwoImportsAtOnceReplaceTheArchiveOneAfterTheOtherAndNeverMerge) {
    makeArchive(path("a.sqlite"), 300, QStringLiteral("Ana"));
    makeArchive(path("b.sqlite"), 200, QStringLiteral("Boris"));
    for (const char* name : {"a", "b"}) {
        ASSERT_EQ(merivo({u"export"_s, u"--store"_s, path(name) + u".sqlite"_s, u"--output"_s, path(name) + u".json"_s})
                      .exitCode,
                  0);
    }
    // Both processes are started before either is waited for, so their work can overlap.
    auto first = startMerivo({u"import"_s, path("a.json"), u"--store"_s, serverAddress()}, path("pgpass"));
    auto second = startMerivo({u"import"_s, path("b.json"), u"--store"_s, serverAddress()}, path("pgpass"));
    const ToolRun one = finished(*first);
    const ToolRun two = finished(*second);
    // Both must succeed: the import that comes second waits its turn. It is refused when the
    // holder does not let go, as a later test shows.
    EXPECT_EQ(one.exitCode, 0) << one.err.toStdString();
    EXPECT_EQ(two.exitCode, 0) << two.err.toStdString();

    // The archive is one of the two, whole, whichever came last; each import kept its own copy of
    // what it replaced.
    ASSERT_EQ(merivo({u"export"_s, u"--store"_s, serverAddress(), u"--output"_s, path("server.json")}).exitCode, 0);
    const QByteArray stored = fileBytes(path("server.json"));
    // A merge would hold up to 500 offers and equal neither export. The count is queried only when
    // the check fails.
    EXPECT_TRUE(stored == fileBytes(path("a.json")) || stored == fileBytes(path("b.json")))
        << "offers on the server: " << superuserSql("SELECT count(*) FROM offers").toStdString();
    EXPECT_EQ(serverCopies().size(), 2);
}

TEST_F(ServerStoreCommands, ACopyOfTheServersArchiveNeverTakesTheNameOfAnEarlierOne) {
    makeLocalStore(path("local.sqlite"));
    ASSERT_EQ(merivo({u"export"_s, u"--store"_s, path("local.sqlite"), u"--output"_s, path("local.json")}).exitCode, 0);
    // Copies made by imports in each of the coming seconds, as when several run in the same second.
    QDir backups(path("data/Merivo/backups"));
    ASSERT_TRUE(backups.mkpath(u"."_s));
    const QDateTime now = QDateTime::currentDateTime();
    // Takes the names of 20 seconds in a row: a start at 14:05:09 covers 140509 to 140528. The
    // import must name its copy within that time to meet a taken name.
    for (int second = 0; second < 20; ++second) {
        QFile earlier(backups.filePath(
            u"server-before-import-%1.json"_s.arg(now.addSecs(second).toString(u"yyyyMMdd-HHmmss"_s))));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("an earlier copy");
    }
    const ToolRun imported = merivo({u"import"_s, path("local.json"), u"--store"_s, serverAddress()});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    const QStringList copies = serverCopies();
    // 20 earlier copies and the new one; an overwritten file would leave 20.
    ASSERT_EQ(copies.size(), 21);
    int earlierCopies = 0;
    for (const QString& copy : copies)
        earlierCopies += fileBytes(backups.filePath(copy)) == "an earlier copy" ? 1 : 0;
    // The count alone would miss an earlier copy whose text was replaced, so the contents are
    // checked too.
    EXPECT_EQ(earlierCopies, 20);
}

TEST_F(ServerStoreCommands, AnImportWhileAnotherHoldsTheArchiveRefusesInOneLineNamingIt) {
    makeLocalStore(path("local.sqlite"));
    ASSERT_EQ(merivo({u"export"_s, u"--store"_s, path("local.sqlite"), u"--output"_s, path("local.json")}).exitCode, 0);
    const auto holder = importingElsewhere();
    const ToolRun refused = merivo({u"import"_s, path("local.json"), u"--store"_s, serverAddress()});
    EXPECT_EQ(refused.exitCode, 1);
    // One line break means one complete line, with no second message from a lower layer.
    EXPECT_EQ(refused.err.count(u'\n'), 1) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(u"is being replaced by merivo import "_s + holder->author()))
        << refused.err.toStdString();
    // The refused import left no offers behind; this is read while `holder` still has the archive.
    EXPECT_EQ(superuserSql("SELECT count(*) FROM offers"), u"0"_s);
}

// A server frozen mid-import (a hung machine) still acknowledges TCP, so only the tool's own watch
// ends the wait.
TEST_F(ServerStoreCommands, AServerThatStopsAnsweringMidImportGivesOneLineWithinHalfAMinute) {
    makeLocalStore(path("local.sqlite"));
    ASSERT_EQ(merivo({u"export"_s, u"--store"_s, path("local.sqlite"), u"--output"_s, path("local.json")}).exitCode, 0);
    const auto holder = importingElsewhere();
    // The import connects and waits for the archive; then the server freezes.
    auto import = startMerivo({u"import"_s, path("local.json"), u"--store"_s, serverAddress()}, path("pgpass"));
    ASSERT_TRUE(import->waitForStarted());
    // `waitForStarted()` tells only that the process runs, not that it has connected. The pause
    // gives it time to connect and begin waiting for the held archive.
    QThread::msleep(1500);
    server->pause();
    QElapsedTimer frozen;
    frozen.start();
    // Waits longer than the 30 seconds allowed, so a tool that is merely late still has its
    // message checked below.
    ASSERT_TRUE(import->waitForFinished(60000));
    EXPECT_LT(frozen.elapsed(), 30000);
    const ToolRun given = finished(*import);
    EXPECT_EQ(given.exitCode, 1);
    EXPECT_EQ(given.err.count(u'\n'), 1) << given.err.toStdString();
    EXPECT_TRUE(given.err.contains(u"did not answer"_s)) << given.err.toStdString();
    // Resumed before the body ends, because `holder` is destroyed there, ahead of TearDown.
    server->resume();
}

TEST_F(ServerStoreCommands, CommandsThatOnlyReadMakeNothingOnAnEmptyDatabase) {
    const ToolRun exported = merivo({u"export"_s, u"--store"_s, serverAddress(), u"--output"_s, path("empty.json")});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    const ToolRun copied = merivo({u"backup"_s, u"--store"_s, serverAddress(), u"--output"_s, path("empty.sqlite")});
    ASSERT_EQ(copied.exitCode, 0) << copied.err.toStdString();
    // pg_class lists tables, indexes, sequences and views alike, so 0 means that neither command
    // created any part of a schema.
    EXPECT_EQ(superuserSql("SELECT count(*) FROM pg_class WHERE relnamespace = 'public'::regnamespace"), u"0"_s);
    // An empty archive still exports its offers key, not an empty file.
    EXPECT_TRUE(fileBytes(path("empty.json")).contains("merivo_offers"));
}

int main(int argc, char** argv) {
    // QProcess and Qt's SQL drivers need an application object. It outlives RUN_ALL_TESTS, and
    // with it the suite's teardown that stops the server.
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
