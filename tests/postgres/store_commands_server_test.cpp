// merivo export | import | backup with --store postgresql://…, run as a user's script runs them:
// a local archive copied to the server and back gives the same export byte for byte, and a
// password never goes into the address nor into a message.

#include "core/offer_rows.h"
#include "core/stored_state.h"
#include "postgres_test_server.h"
#include "sqlite_state_store.h"
#include "support/test_data.h"
#include "support/test_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

using namespace merivo;
using namespace Qt::StringLiterals;
using merivo::test::PostgresTestServer;

namespace {

using merivo::test::fileBytes;

struct ToolRun {
    int exitCode = -1;
    QString err;
};

// A local store as a firm brings it: three offers, two of them under the same hand-typed number,
// prices and settings.
void makeLocalStore(const QString& path) {
    services::SqliteStateStore store(path);
    platform::StoreChanges changes;
    const char* numbers[] = {"02/05.24", "01/05.24", "01/05.24"};
    for (int i = 0; i < 3; ++i) {
        Offer offer;
        offer.number = QString::fromUtf8(numbers[i]);
        offer.client = QStringLiteral("Klijent Šime %1").arg(i);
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
    ASSERT_TRUE(store.apply(changes).ok());
}

class ServerStoreCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = std::make_unique<PostgresTestServer>(); }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override {
        database = server->createDatabase(QStringLiteral("cli"));
        // The password where libpq looks for it, readable by the user alone.
        QFile pgpass(path("pgpass"));
        ASSERT_TRUE(pgpass.open(QIODevice::WriteOnly));
        pgpass.write(QStringLiteral("127.0.0.1:%1:%2:%3:%4\n")
                         .arg(server->port())
                         .arg(database, QString::fromLatin1(PostgresTestServer::user),
                              QString::fromLatin1(PostgresTestServer::password))
                         .toUtf8());
        pgpass.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }

    QString path(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }
    QString serverAddress() const {
        return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3")
            .arg(QString::fromLatin1(PostgresTestServer::user))
            .arg(server->port())
            .arg(database);
    }

    ToolRun merivo(const QStringList& arguments, const QString& passwordFile) const {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PGPASSFILE"), passwordFile);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), path("data"));
        // No keyring here: the password comes from the file above.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
        process.setProcessEnvironment(environment);
        process.start(test::buildPath("merivo"), arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
    }
    ToolRun merivo(const QStringList& arguments) const { return merivo(arguments, path("pgpass")); }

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

    const ToolRun copied = merivo({u"backup"_s, u"--store"_s, serverAddress(), u"--output"_s, path("copy.sqlite")});
    ASSERT_EQ(copied.exitCode, 0) << copied.err.toStdString();
    ASSERT_EQ(merivo({u"export"_s, u"--store"_s, path("copy.sqlite"), u"--output"_s, path("copy.json")}).exitCode, 0);
    EXPECT_EQ(fileBytes(path("copy.json")), fileBytes(path("local.json")));
    ASSERT_FALSE(fileBytes(path("local.json")).isEmpty());
}

TEST_F(ServerStoreCommands, APasswordIsNeverTakenFromTheAddressNorShown) {
    const QString password = QString::fromLatin1(PostgresTestServer::password);
    const QString withPassword =
        QStringLiteral("postgresql://%1:%2@127.0.0.1:%3/%4")
            .arg(QString::fromLatin1(PostgresTestServer::user), QString::fromLatin1(QUrl::toPercentEncoding(password)))
            .arg(server->port())
            .arg(database);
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
        EXPECT_FALSE(run.err.contains(QStringLiteral("s3cret"))) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(path("x.json")));
    }
}

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
