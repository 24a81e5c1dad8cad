// The shared store on a real PostgreSQL 15: the same records back as were written, colleagues'
// changes never overwritten silently, numbers never handed out twice (several processes saving at
// once), a server that goes away mid-save and comes back, and the server's refusals named by what
// the user can do about them, in the user's language.

#include "core/catalogue.h"
#include "postgres_state_store.h"
#include "postgres_test_server.h"
#include "sample_offer_row.h"
#include "workspace/store_failure_text.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <memory>

using merivo::AppLanguage;
using merivo::platform::OfferRow;
using merivo::platform::SharedServer;
using merivo::platform::StoreChanges;
using merivo::platform::StoreProblem;
using merivo::services::PostgresStateStore;
using merivo::test::PostgresTestServer;
using merivo::test::sampleOfferRow;
using merivo::test::writing;

namespace {

OfferRow offer(const QString& number, const QString& client = QStringLiteral("Ana"), qint64 position = 0) {
    return sampleOfferRow(number, client, position,
                          QStringLiteral("{\"number\":\"%1\",\"client\":\"%2\"}").arg(number, client).toUtf8());
}

// The counter of a number such as "07/12.26".
int counterOf(const QString& number) {
    return number.section(QLatin1Char('/'), 0, 0).toInt();
}

// Saves `count` new offers of December 2026 the way the program does: the next number after the
// highest one stored, and on a number taken meanwhile the next free one. Runs in a child
// process of this test program; exit code 0 when every offer was saved.
int saveOffersAsAColleague(const SharedServer& server, int count) {
    PostgresStateStore store(server, QString::fromUtf8(PostgresTestServer::password));
    for (int saved = 0; saved < count;) {
        const auto columns = store.loadOfferColumns();
        if (!columns.ok())
            return 2;
        int highest = 0;
        for (const OfferRow& row : columns.value())
            highest = std::max(highest, counterOf(row.columns.number));
        const QString number = QStringLiteral("%1/12.26").arg(highest + 1, 2, 10, QLatin1Char('0'));
        const auto result = store.apply(writing({offer(number, QStringLiteral("colleague"), -saved)}));
        if (result.ok())
            ++saved;
        else if (result.problem().kind != StoreProblem::Kind::NumberTaken)
            return 3;
    }
    return 0;
}

class PostgresStore : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = std::make_unique<PostgresTestServer>(); }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override {
        if (!server->running())
            server->start();
        address = server->address(server->createDatabase(QStringLiteral("store")));
    }

    std::unique_ptr<PostgresStateStore> program() const {
        return std::make_unique<PostgresStateStore>(address, QString::fromUtf8(PostgresTestServer::password));
    }

    static std::unique_ptr<PostgresTestServer> server;
    SharedServer address;
};

std::unique_ptr<PostgresTestServer> PostgresStore::server;

} // namespace

// The rows' rules are every store's (store_contract_test); here a program started later, which
// finds the tables made, reads what the first one wrote.
TEST_F(PostgresStore, WhatIsWrittenComesBackInListOrderByteForByte) {
    auto store = program();
    OfferRow first = offer(QStringLiteral("01/12.26"), QStringLiteral("Šime Čačić"), 0);
    OfferRow second = offer(QStringLiteral("02/12.26"), QStringLiteral("Zoë"), -1);
    StoreChanges changes = writing({first, second});
    changes.prices = QList<merivo::platform::PriceRow>{{QStringLiteral("price-0"), "{\"name\":\"Žbuka\"}"},
                                                       {QStringLiteral("price-1"), "{\"name\":\"Rad\"}"}};
    changes.settings = QByteArray("{\"name\":\"Firma d.o.o.\",\"language\":\"en\"}");
    ASSERT_TRUE(store->apply(changes).ok());

    const auto loaded = program()->load();
    ASSERT_TRUE(loaded.ok());
    ASSERT_EQ(loaded.value().offers.size(), 2);
    EXPECT_EQ(loaded.value().offers[0].id, second.id);
    EXPECT_EQ(loaded.value().offers[0].json, second.json);
    EXPECT_EQ(loaded.value().offers[1].json, first.json);
    EXPECT_EQ(loaded.value().prices, *changes.prices);
    EXPECT_EQ(loaded.value().settings, changes.settings);
}

// An offer changed or deleted meanwhile is refused as every store refuses it (store_contract_test);
// the server also names the colleague who changed it, and the user's "overwrite" goes through.
TEST_F(PostgresStore, AColleaguesChangeIsNeverOverwrittenSilently) {
    auto ana = program();
    auto marko = program();
    OfferRow shared = offer(QStringLiteral("01/12.26"));
    ASSERT_TRUE(ana->apply(writing({shared})).ok());
    shared.revision = 1; // both opened it at revision 1

    OfferRow anasEdit = shared;
    anasEdit.json = "{\"number\":\"01/12.26\",\"client\":\"Ana's edit\"}";
    ASSERT_TRUE(ana->apply(writing({anasEdit})).ok());

    OfferRow markosEdit = shared;
    markosEdit.json = "{\"number\":\"01/12.26\",\"client\":\"Marko's edit\"}";
    const auto refused = marko->apply(writing({markosEdit}));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.problem().kind, StoreProblem::Kind::Conflict);
    EXPECT_TRUE(refused.problem().description.contains(ana->author())) << refused.problem().description.toStdString();
    EXPECT_EQ(refused.problem().changedBy, ana->author());

    // "Overwrite": Marko saves over the revision he has now seen.
    markosEdit.revision = 2;
    ASSERT_TRUE(marko->apply(writing({markosEdit})).ok());
    EXPECT_EQ(ana->load().value().offers.constFirst().json, markosEdit.json);
    EXPECT_EQ(ana->load().value().offers.constFirst().revision, 3);
}

TEST_F(PostgresStore, ANumberIsSettledOnceAcrossEveryoneSavingAtOnce) {
    auto store = program();
    ASSERT_TRUE(store->apply(writing({offer(QStringLiteral("01/12.26"))})).ok());
    // A second new offer with the same number is refused inside its transaction.
    const auto taken = program()->apply(writing({offer(QStringLiteral("01/12.26"))}));
    ASSERT_FALSE(taken.ok());
    EXPECT_EQ(taken.problem().kind, StoreProblem::Kind::NumberTaken);
    EXPECT_TRUE(taken.problem().description.contains(QStringLiteral("01/12.26")));

    constexpr int colleagues = 4;
    constexpr int offersEach = 15;
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int i = 0; i < colleagues; ++i) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--save-offers"), QString::number(server->port()), address.database,
                        QString::number(offersEach)});
        processes.push_back(std::move(process));
    }
    for (auto& process : processes) {
        ASSERT_TRUE(process->waitForFinished(120000));
        EXPECT_EQ(process->exitCode(), 0);
    }
    const auto columns = store->loadOfferColumns();
    ASSERT_TRUE(columns.ok());
    ASSERT_EQ(columns.value().size(), 1 + colleagues * offersEach);
    QSet<QString> numbers;
    for (const OfferRow& row : columns.value())
        numbers.insert(row.columns.number);
    EXPECT_EQ(numbers.size(), columns.value().size()) << "a number was handed out twice";
}

TEST_F(PostgresStore, AServerThatGoesAwayMidSaveLosesNothingAndIsUsedAgainWhenBack) {
    auto store = program();
    ASSERT_TRUE(store->apply(writing({offer(QStringLiteral("01/12.26"))})).ok());
    server->stop("immediate");
    const OfferRow typed = offer(QStringLiteral("02/12.26"), QStringLiteral("typed while away"));
    StoreChanges changes = writing({typed});
    changes.settings = QByteArray("{\"name\":\"x\"}");
    const auto refused = store->apply(changes);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.problem().kind, StoreProblem::Kind::Unreachable);
    const auto unreadable = store->load();
    ASSERT_FALSE(unreadable.ok());
    EXPECT_EQ(unreadable.problem().kind, StoreProblem::Kind::Unreachable);

    server->start();
    const auto retried = store->apply(changes);
    ASSERT_TRUE(retried.ok()) << "the same change, tried again: " << retried.problem().description.toStdString();
    const auto loaded = program()->load();
    ASSERT_TRUE(loaded.ok());
    ASSERT_EQ(loaded.value().offers.size(), 2);
    EXPECT_EQ(loaded.value().offers[0].json, typed.json);
    EXPECT_EQ(loaded.value().settings, changes.settings);
}

TEST_F(PostgresStore, AWrongPasswordIsReportedAndNothingIsRead) {
    PostgresStateStore store(address, QStringLiteral("not the password"));
    const auto loaded = store.load();
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.problem().kind, StoreProblem::Kind::Unreadable);
    EXPECT_TRUE(loaded.problem().description.contains(QStringLiteral("password authentication failed")));
    EXPECT_EQ(store.location(),
              QStringLiteral("postgresql://estimator@127.0.0.1:%1/%2").arg(server->port()).arg(address.database));
}

// A colleague whose role may read the archive but not change it (as an office might give a
// bookkeeper): everything reads, a save is refused as a missing right, in the user's language,
// and nothing of it is kept.
TEST_F(PostgresStore, ARoleThatMayOnlyReadIsToldItHasNoRightToSave) {
    ASSERT_TRUE(program()->apply(writing({offer(QStringLiteral("01/12.26"))})).ok());
    const QString reader = QStringLiteral("reader_") + address.database;
    server->superuserSql(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'read only'; "
                                        "GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1")
                             .arg(reader),
                         address.database);
    SharedServer readersAddress = address;
    readersAddress.user = reader;
    PostgresStateStore store(readersAddress, QStringLiteral("read only"));

    const auto loaded = store.load();
    ASSERT_TRUE(loaded.ok()) << loaded.problem().description.toStdString();
    ASSERT_EQ(loaded.value().offers.size(), 1);

    OfferRow edited = loaded.value().offers.constFirst();
    edited.json = "{\"number\":\"01/12.26\",\"client\":\"edited\"}";
    const auto refused = store.apply(writing({edited}));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.problem().kind, StoreProblem::Kind::WriteRefused);
    EXPECT_EQ(refused.problem().cause, StoreProblem::Cause::NoPermission)
        << refused.problem().description.toStdString();
    EXPECT_EQ(merivo::storeFailureText(refused.problem(), store.location(), AppLanguage::hr).toStdString(),
              merivo::text::tr("storeNoPermission", AppLanguage::hr).arg(store.location()).toStdString());
    EXPECT_EQ(program()->load().value().offers.constFirst().json, loaded.value().offers.constFirst().json);
    // The store reads on after the refusal.
    EXPECT_TRUE(store.loadOfferColumns().ok());
}

// Another session holds the table a save needs for longer than the office lets a statement wait:
// the save is refused as the archive being busy, and goes through once the other has finished.
TEST_F(PostgresStore, ASaveThatWaitedTooLongForALockIsToldTheArchiveIsBusy) {
    ASSERT_TRUE(program()->apply(writing({offer(QStringLiteral("01/12.26"))})).ok());
    server->superuserSql(QStringLiteral("ALTER DATABASE %1 SET lock_timeout = '200ms'").arg(address.database));
    const QString holder = QStringLiteral("lock-holder");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), holder);
        db.setHostName(address.host);
        db.setPort(address.port);
        db.setDatabaseName(address.database);
        db.setUserName(address.user);
        db.setPassword(QString::fromUtf8(PostgresTestServer::password));
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(QStringLiteral("BEGIN")));
        ASSERT_TRUE(query.exec(QStringLiteral("LOCK TABLE settings IN ACCESS EXCLUSIVE MODE")));

        auto store = program();
        StoreChanges changes;
        changes.settings = QByteArray("{\"name\":\"Firma\"}");
        const auto refused = store->apply(changes);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.problem().kind, StoreProblem::Kind::WriteRefused);
        EXPECT_EQ(refused.problem().cause, StoreProblem::Cause::Busy) << refused.problem().description.toStdString();

        ASSERT_TRUE(query.exec(QStringLiteral("ROLLBACK")));
        db.close();
        const auto retried = store->apply(changes);
        ASSERT_TRUE(retried.ok()) << retried.problem().description.toStdString();
        EXPECT_EQ(program()->load().value().settings, changes.settings);
    }
    QSqlDatabase::removeDatabase(holder);
}

// An archive a newer Merivo has brought to a later layout is neither read nor written, and the user
// reads why in their own language, as for the archive on this computer.
TEST_F(PostgresStore, AnArchiveOfANewerVersionIsLeftAloneAndSaidSoInTheUsersLanguage) {
    ASSERT_TRUE(program()->apply(writing({offer(QStringLiteral("01/12.26"))})).ok());
    server->superuserSql(QStringLiteral("INSERT INTO merivo_schema(version) VALUES (99)"), address.database);

    auto store = program();
    const auto loaded = store->load();
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.problem().kind, StoreProblem::Kind::Unreadable);
    EXPECT_EQ(loaded.problem().cause, StoreProblem::Cause::NewerVersion);
    EXPECT_EQ(merivo::storeFailureText(loaded.problem(), store->location(), AppLanguage::de).toStdString(),
              merivo::text::tr("storeNewerVersion", AppLanguage::de).arg(store->location()).toStdString());

    const auto written = program()->apply(writing({offer(QStringLiteral("02/12.26"))}));
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.problem().kind, StoreProblem::Kind::WriteRefused);
    EXPECT_EQ(written.problem().cause, StoreProblem::Cause::NewerVersion);
    EXPECT_EQ(server->superuserSql(QStringLiteral("SELECT count(*) FROM offers"), address.database),
              QStringLiteral("1"));
}

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 5 && arguments[1] == QLatin1String("--save-offers")) {
        const SharedServer server{QStringLiteral("127.0.0.1"), arguments[2].toInt(), arguments[3],
                                  QString::fromLatin1(PostgresTestServer::user), false};
        return saveOffersAsAColleague(server, arguments[4].toInt());
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
