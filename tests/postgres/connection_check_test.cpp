// "Test connection" against a real PostgreSQL 15: each way a connection goes wrong gets its own
// verdict, and a password comes from ~/.pgpass only when the file is kept private.

#include "connection_check.h"
#include "postgres_state_store.h"
#include "postgres_test_server.h"
#include "sample_offer_row.h"
#include "server_connection.h"
#include "server_schema.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using merivo::platform::ConnectionVerdict;
using merivo::platform::OfferRow;
using merivo::platform::PriceRow;
using merivo::platform::SharedServer;
using merivo::platform::StoreChanges;
using merivo::platform::StoreProblem;
using merivo::services::checkServerConnection;
using merivo::services::currentServerSchemaVersion;
using merivo::services::migrateServerSchema;
using merivo::services::openServerConnection;
using merivo::services::PostgresStateStore;
using merivo::services::SchemaStep;
using merivo::services::ServerConnectionFailure;
using merivo::services::serverSchemaSteps;
using merivo::test::PostgresTestServer;
using merivo::test::sampleOfferRow;
using merivo::test::writing;

namespace {

class ConnectionCheck : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = std::make_unique<PostgresTestServer>(); }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override {
        // No password file of the machine's own may take part.
        qputenv("PGPASSFILE", folder.filePath(QStringLiteral("pgpass")).toUtf8());
    }

    static SharedServer address(const QString& database = QString::fromLatin1(PostgresTestServer::database)) {
        return server->address(database);
    }
    static QString password() { return QString::fromUtf8(PostgresTestServer::password); }

    void writePasswordFile(QFile::Permissions permissions) {
        QFile file(folder.filePath(QStringLiteral("pgpass")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // libpq's format: host:port:database:user:password, with ':' and '\' escaped.
        file.write(QStringLiteral("%1:%2:*:%3:%4\n")
                       .arg(server->host())
                       .arg(server->port())
                       .arg(QLatin1String(PostgresTestServer::user), password())
                       .toUtf8());
        file.close();
        file.setPermissions(permissions);
    }

    static std::unique_ptr<PostgresTestServer> server;
    QTemporaryDir folder;
};

std::unique_ptr<PostgresTestServer> ConnectionCheck::server;

} // namespace

TEST_F(ConnectionCheck, EachWayOfGoingWrongIsToldApart) {
    SharedServer nobodyListens = address();
    nobodyListens.port = 1;
    SharedServer tlsRequired = address();
    tlsRequired.requireTls = true; // the test server offers no TLS
    SharedServer unknownUser = address();
    unknownUser.user = QStringLiteral("nobody");
    SharedServer folderWithoutServer = address();
    folderWithoutServer.host = folder.path();

    const struct {
        const char* name;
        SharedServer server;
        QString password;
        ConnectionVerdict verdict;
    } cases[] = {
        {"right password, empty database", address(), password(), ConnectionVerdict::EmptyDatabase},
        {"wrong password", address(), QStringLiteral("guess"), ConnectionVerdict::WrongPassword},
        {"no password anywhere", address(), QString(), ConnectionVerdict::WrongPassword},
        {"unknown user", unknownUser, password(), ConnectionVerdict::WrongPassword},
        {"no such database", address(QStringLiteral("merivo_old")), password(), ConnectionVerdict::NoSuchDatabase},
        // Quotes and blanks in what the user typed stay part of the name, not of the connection.
        {"quoted name", address(QStringLiteral("x' sslmode='disable")), password(), ConnectionVerdict::NoSuchDatabase},
        {"closed port", nobodyListens, password(), ConnectionVerdict::Unreachable},
        {"socket folder without a server", folderWithoutServer, password(), ConnectionVerdict::Unreachable},
        {"TLS required but not offered", tlsRequired, password(), ConnectionVerdict::TlsUnavailable},
    };
    for (const auto& c : cases) {
        const auto report = checkServerConnection(c.server, c.password);
        EXPECT_EQ(report.verdict, c.verdict) << c.name << ": " << report.detail.toStdString();
    }
}

TEST_F(ConnectionCheck, APasswordFileCountsOnlyWhenOthersCannotReadIt) {
    writePasswordFile(QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(checkServerConnection(address(), QString()).verdict, ConnectionVerdict::EmptyDatabase);

    writePasswordFile(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    const auto report = checkServerConnection(address(), QString());
    EXPECT_EQ(report.verdict, ConnectionVerdict::UnsafePasswordFile);
    EXPECT_EQ(report.detail, folder.filePath(QStringLiteral("pgpass")));
}

TEST_F(ConnectionCheck, TheArchivesVersionIsReported) {
    const QString database = server->createDatabase(QStringLiteral("versions"));
    const QList<SchemaStep>& today = serverSchemaSteps();
    QList<SchemaStep> later = today;
    later.append({currentServerSchemaVersion() + 1, {"CREATE TABLE later_things(id int)"}});
    const auto migrateTo = [&](const QList<SchemaStep>& steps) {
        {
            QSqlDatabase db = openServerConnection(address(database), password(), QStringLiteral("setup"));
            migrateServerSchema(db, steps);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("setup"));
    };

    EXPECT_EQ(checkServerConnection(address(database), password()).verdict, ConnectionVerdict::EmptyDatabase);
    migrateTo(today);
    EXPECT_EQ(checkServerConnection(address(database), password()).verdict, ConnectionVerdict::Ready);
    // A program one step ahead finds today's archive older than its own.
    EXPECT_EQ(checkServerConnection(address(database), password(), later).verdict, ConnectionVerdict::OlderSchema);
    migrateTo(later);
    EXPECT_EQ(checkServerConnection(address(database), password()).verdict, ConnectionVerdict::NewerSchema);
}

// The firm's administrator gives each user the rights the office decided on. A user who may not
// read the archive, or not create or upgrade it where the first start has to, hears so from the
// check rather than from a start that fails; every right that does suffice still gets its verdict.
TEST_F(ConnectionCheck, TheUsersRightsOnTheArchiveAreReported) {
    const auto setUp = [&](const QString& database, const QList<SchemaStep>& steps) {
        {
            QSqlDatabase db = openServerConnection(address(database), password(), QStringLiteral("setup"));
            migrateServerSchema(db, steps);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("setup"));
    };
    const QString empty = server->createDatabase(QStringLiteral("empty"));
    const QString archive = server->createDatabase(QStringLiteral("archive"));
    setUp(archive, serverSchemaSteps());
    // Schemas the administrator closed to everyone but the database's owner.
    const QString closedEmpty = server->createDatabase(QStringLiteral("closed_empty"));
    const QString closedArchive = server->createDatabase(QStringLiteral("closed_archive"));
    setUp(closedArchive, serverSchemaSteps());
    for (const QString& database : {closedEmpty, closedArchive})
        server->superuserSql(QStringLiteral("REVOKE USAGE ON SCHEMA public FROM PUBLIC"), database);
    // A later step changes a table, as upgrades do, which only the table's owner may.
    QList<SchemaStep> later = serverSchemaSteps();
    later.append({currentServerSchemaVersion() + 1, {"ALTER TABLE offers ADD COLUMN later_thing int"}});

    const struct {
        const char* role;
        QString database;
        // What the administrator granted; %1 is the role.
        QString grants;
        QList<SchemaStep> steps;
        ConnectionVerdict verdict;
    } cases[] = {
        {"onlooker", archive, {}, serverSchemaSteps(), ConnectionVerdict::NoReadRight},
        {"bookkeeper", archive, QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1"),
         serverSchemaSteps(), ConnectionVerdict::ReadOnly},
        {"glimpser", archive, QStringLiteral("GRANT SELECT ON merivo_schema TO %1"), serverSchemaSteps(),
         ConnectionVerdict::NoReadRight},
        {"outsider", closedArchive, QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1"),
         serverSchemaSteps(), ConnectionVerdict::NoReadRight},
        {"newcomer", empty, {}, serverSchemaSteps(), ConnectionVerdict::CannotSetUp},
        {"builder", empty, QStringLiteral("GRANT CREATE ON SCHEMA public TO %1"), serverSchemaSteps(),
         ConnectionVerdict::EmptyDatabase},
        {"stranger", closedEmpty, {}, serverSchemaSteps(), ConnectionVerdict::CannotSetUp},
        {"clerk", archive,
         QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %1; "
                        "GRANT CREATE ON SCHEMA public TO %1"),
         later, ConnectionVerdict::CannotUpgrade},
        // A member of the role that set the archive up has its rights.
        {"deputy", archive,
         QStringLiteral("GRANT ") + QLatin1String(PostgresTestServer::user) + QStringLiteral(" TO %1"), later,
         ConnectionVerdict::OlderSchema},
    };
    for (const auto& c : cases) {
        const QString role = QString::fromLatin1(c.role);
        QString sql = QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'pass'; ").arg(role);
        if (!c.grants.isEmpty())
            sql += QString(c.grants).replace(QStringLiteral("%1"), role);
        server->superuserSql(sql, c.database);
        SharedServer as = address(c.database);
        as.user = role;
        const auto report = checkServerConnection(as, QStringLiteral("pass"), c.steps);
        EXPECT_EQ(report.verdict, c.verdict) << c.role << ": " << report.detail.toStdString();

        // The first start agrees with the verdict: it sets up or upgrades exactly when the check
        // said it would. (A set-up or upgrade changes the database for the cases after it.)
        const bool promised =
            c.verdict == ConnectionVerdict::EmptyDatabase || c.verdict == ConnectionVerdict::OlderSchema;
        const bool refused =
            c.verdict == ConnectionVerdict::CannotSetUp || c.verdict == ConnectionVerdict::CannotUpgrade;
        if (!promised && !refused)
            continue;
        bool migrated = true;
        {
            QSqlDatabase db = openServerConnection(as, QStringLiteral("pass"), QStringLiteral("first-start"));
            try {
                migrateServerSchema(db, c.steps);
            } catch (const ServerConnectionFailure&) {
                migrated = false;
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("first-start"));
        EXPECT_EQ(migrated, promised) << c.role;
    }
}

// A user who may read a current archive but not save to it would be told "ready" and then have
// every save refused. The check asks for each right a save takes, and the store's own saves as
// that user prove it right: each kind of save goes through exactly when the check said ready.
TEST_F(ConnectionCheck, AUserWhoMayOnlyReadIsToldSoBeforeASaveIsRefused) {
    const QString everyTable = QStringLiteral("ALL TABLES IN SCHEMA public");
    const struct {
        const char* role;
        // What the administrator granted; %1 is the role.
        QString grants;
        ConnectionVerdict verdict;
    } cases[] = {
        {"reader", QStringLiteral("GRANT SELECT ON %2 TO %1"), ConnectionVerdict::ReadOnly},
        {"writer", QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON %2 TO %1"), ConnectionVerdict::Ready},
        // The settings row is only ever added or changed, never deleted.
        {"careful",
         QStringLiteral("GRANT SELECT ON %2 TO %1; GRANT INSERT, UPDATE, DELETE ON offers, prices TO %1; "
                        "GRANT INSERT, UPDATE ON settings TO %1"),
         ConnectionVerdict::Ready},
        // Any one right missing refuses some save: offers without the price list or settings, no
        // deleting, or settings that may be added but not changed.
        {"quoter", QStringLiteral("GRANT SELECT ON %2 TO %1; GRANT INSERT, UPDATE, DELETE ON offers TO %1"),
         ConnectionVerdict::ReadOnly},
        {"keeper", QStringLiteral("GRANT SELECT, INSERT, UPDATE ON %2 TO %1"), ConnectionVerdict::ReadOnly},
        {"starter",
         QStringLiteral("GRANT SELECT ON %2 TO %1; GRANT INSERT, UPDATE, DELETE ON offers, prices TO %1; "
                        "GRANT INSERT ON settings TO %1"),
         ConnectionVerdict::ReadOnly},
    };
    for (const auto& c : cases) {
        const QString role = QString::fromLatin1(c.role);
        const QString database = server->createDatabase(role);
        // The archive as its owner left it: one offer, one price entry, the settings.
        OfferRow offer = sampleOfferRow(QStringLiteral("01/12.26"), QStringLiteral("Ana"), 0, "{}");
        {
            PostgresStateStore owner(address(database), password());
            StoreChanges seed = writing({offer});
            seed.prices = QList<PriceRow>{{QStringLiteral("wall"), "{\"name\":\"Zid\"}"}};
            seed.settings = QByteArray("{\"company\":\"Gradnja\"}");
            ASSERT_TRUE(owner.apply(seed).ok()) << c.role;
        }
        server->superuserSql(
            QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'pass'; ").arg(role) +
                QString(c.grants).replace(QStringLiteral("%2"), everyTable).replace(QStringLiteral("%1"), role),
            database);
        SharedServer as = address(database);
        as.user = role;
        const auto report = checkServerConnection(as, QStringLiteral("pass"));
        EXPECT_EQ(report.verdict, c.verdict) << c.role << ": " << report.detail.toStdString();

        // Every kind of change a save makes, each saved on its own as that user.
        offer.revision = 1;
        OfferRow changed = offer;
        changed.columns.client = QStringLiteral("Marko");
        StoreChanges deletion;
        deletion.deletedOffers = {offer.id};
        StoreChanges prices;
        prices.prices = QList<PriceRow>{{QStringLiteral("floor"), "{\"name\":\"Pod\"}"}};
        StoreChanges settings;
        settings.settings = QByteArray("{}");
        settings.settingsOverStored = [](const QByteArray&) { return QByteArray("{\"company\":\"Gradnja d.o.o.\"}"); };
        const std::pair<const char*, StoreChanges> saves[] = {
            {"new offer", writing({sampleOfferRow(QStringLiteral("02/12.26"), QStringLiteral("Ivo"), 1, "{}")})},
            {"changed offer", writing({changed})},
            {"deleted offer", deletion},
            {"price list", prices},
            {"settings", settings},
        };
        PostgresStateStore store(as, QStringLiteral("pass"));
        // Whoever may read opens the archive: a user who only reads may still use the server.
        EXPECT_TRUE(store.load().ok()) << c.role;
        bool refusedAny = false;
        for (const auto& [what, changes] : saves) {
            const auto result = store.apply(changes);
            if (result.ok())
                continue;
            refusedAny = true;
            EXPECT_EQ(result.problem().cause, StoreProblem::Cause::NoPermission)
                << c.role << ", " << what << ": " << result.problem().description.toStdString();
        }
        EXPECT_EQ(refusedAny, c.verdict == ConnectionVerdict::ReadOnly) << c.role;
    }
}
