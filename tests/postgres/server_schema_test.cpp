// The shared archive's schema on a real PostgreSQL 15: made by the program, brought up to date
// one transaction per step, once, also when two programs start at the same time.

#include "postgres_test_server.h"
#include "server_connection.h"
#include "server_schema.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using merivo::platform::SharedServer;
using merivo::services::currentServerSchemaVersion;
using merivo::services::migrateServerSchema;
using merivo::services::NewerServerSchema;
using merivo::services::openServerConnection;
using merivo::services::SchemaStep;
using merivo::services::ServerConnectionFailure;
using merivo::services::serverSchemaSteps;
using merivo::services::serverSchemaVersion;
using merivo::test::PostgresTestServer;

namespace {

class ServerSchema : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = std::make_unique<PostgresTestServer>(); }
    static void TearDownTestSuite() { server.reset(); }

    // Every test gets a database of its own.
    void SetUp() override { database = server->createDatabase(QStringLiteral("schema")); }

    SharedServer address() const { return server->address(database); }

    QSqlDatabase connect(const QString& name) {
        return openServerConnection(address(), QString::fromUtf8(PostgresTestServer::password), name);
    }

    QString sql(const QString& statement) { return server->superuserSql(statement, database); }

    static std::unique_ptr<PostgresTestServer> server;
    QString database;
};

std::unique_ptr<PostgresTestServer> ServerSchema::server;

QList<SchemaStep> withStep(const SchemaStep& extra) {
    QList<SchemaStep> steps = serverSchemaSteps();
    steps.append(extra);
    return steps;
}

} // namespace

TEST_F(ServerSchema, AnEmptyDatabaseGetsTheTablesOnceAndCanBeWrittenAsTheProgramDoes) {
    {
        QSqlDatabase db = connect(QStringLiteral("a"));
        EXPECT_EQ(serverSchemaVersion(db), 0);
        migrateServerSchema(db);
        migrateServerSchema(db);
        EXPECT_EQ(serverSchemaVersion(db), currentServerSchemaVersion());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("a"));
    EXPECT_EQ(sql(QStringLiteral("SELECT string_agg(version::text, ',' ORDER BY version) FROM merivo_schema")),
              QStringLiteral("1,2"));
    // The tables take the local store's rows unchanged.
    sql(QStringLiteral(
        "INSERT INTO offers(id, position, revision, changed_at, number, date, time, client, object, "
        "currency, grand_total, status, json) VALUES('k', -1, 1, now(), '01/05.24', '03.05.2024.', '09:05', "
        "'Ana', 'Kuća', 'EUR', 12.5, 'draft', '{\"number\":\"01/05.24\"}')"));
    sql(QStringLiteral("INSERT INTO prices(id, position, json) VALUES('p', 0, '{}')"));
    sql(QStringLiteral("INSERT INTO settings(id, json) VALUES(1, '{}')"));
    EXPECT_EQ(sql(QStringLiteral("SELECT number || '|' || grand_total FROM offers")), QStringLiteral("01/05.24|12.5"));
    EXPECT_THROW(sql(QStringLiteral("INSERT INTO settings(id, json) VALUES(2, '{}')")), std::runtime_error);
}

TEST_F(ServerSchema, AnOlderArchiveIsBroughtUpToDateAndAFailedStepLeavesItAsItWas) {
    {
        QSqlDatabase db = connect(QStringLiteral("b"));
        migrateServerSchema(db);
        // A step that fails half-way: its first statement must not stay behind.
        const SchemaStep broken{
            currentServerSchemaVersion() + 1,
            {"ALTER TABLE offers ADD COLUMN reviewed_by text", "ALTER TABLE no_such_table ADD x int"}};
        EXPECT_THROW(migrateServerSchema(db, withStep(broken)), ServerConnectionFailure);
        EXPECT_EQ(serverSchemaVersion(db), currentServerSchemaVersion());

        const SchemaStep next{currentServerSchemaVersion() + 1, {"ALTER TABLE offers ADD COLUMN reviewed_by text"}};
        migrateServerSchema(db, withStep(next));
        EXPECT_EQ(serverSchemaVersion(db), next.version);
        // This program's own steps end before that one: it must not work on such an archive.
        EXPECT_THROW(migrateServerSchema(db), NewerServerSchema);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("b"));
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM information_schema.columns WHERE column_name = 'reviewed_by'")),
              QStringLiteral("1"));
}

// The first layout kept price entries by their place. Brought up to date, each entry has an id of
// its own, in the same order, its JSON form as it was.
TEST_F(ServerSchema, PriceEntriesKeyedByTheirPlaceGetIdsInTheirOrder) {
    {
        QSqlDatabase db = connect(QStringLiteral("c"));
        migrateServerSchema(db, serverSchemaSteps().first(1));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("c"));
    sql(QStringLiteral("INSERT INTO prices(position, json) VALUES (7, '{\"name\": \"Žbuka\"}'), "
                       "(3, '{\"name\":\"Fuga\" }'), (12, '{\"name\":\"Rad\"}')"));
    const QString before = sql(QStringLiteral("SELECT string_agg(json, '|' ORDER BY position) FROM prices"));
    {
        QSqlDatabase db = connect(QStringLiteral("d"));
        migrateServerSchema(db);
        EXPECT_EQ(serverSchemaVersion(db), currentServerSchemaVersion());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("d"));
    EXPECT_EQ(sql(QStringLiteral("SELECT string_agg(json, '|' ORDER BY position) FROM prices")), before);
    EXPECT_EQ(before, QStringLiteral(R"({"name":"Fuga" }|{"name": "Žbuka"}|{"name":"Rad"})"));
    EXPECT_EQ(sql(QStringLiteral("SELECT count(DISTINCT id) FROM prices WHERE id ~ '^[0-9a-f-]{36}$'")),
              QStringLiteral("3"));
    // Two entries under one id, or one without any, the table refuses from now on.
    EXPECT_THROW(sql(QStringLiteral("INSERT INTO prices(position, json) VALUES(20, '{}')")), std::runtime_error);
}

TEST_F(ServerSchema, ProgramsStartingTogetherMigrateOnce) {
    constexpr int programs = 4;
    std::vector<std::thread> threads;
    threads.reserve(programs);
    std::atomic<int> failures = 0;
    for (int i = 0; i < programs; ++i) {
        threads.emplace_back([this, i, &failures] {
            const QString name = QStringLiteral("together-%1").arg(i);
            try {
                QSqlDatabase db = connect(name);
                migrateServerSchema(db);
            } catch (const ServerConnectionFailure& failure) {
                ADD_FAILURE() << failure.text().toStdString();
                ++failures;
            }
            QSqlDatabase::removeDatabase(name);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM merivo_schema")), QString::number(currentServerSchemaVersion()));
}
