// The shared store guarding the archive on a real PostgreSQL 15: a whole-archive change holds it
// alone (a second one and a program's save wait for it, then are refused naming who holds it),
// a store that only reads makes nothing on an empty database, and a server that stops answering
// mid-statement is given up within a bound, the change kept for when it answers again.

#include "core/app_language.h"
#include "core/store_cause_text.h"
#include "postgres_state_store.h"
#include "postgres_test_server.h"
#include "sample_offer_row.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <thread>

using namespace std::chrono_literals;
using merivo::platform::OfferRow;
using merivo::platform::SharedServer;
using merivo::platform::StoreChanges;
using merivo::platform::StoreProblem;
using merivo::services::PostgresStateStore;
using merivo::services::ServerStoreOptions;
using merivo::test::PostgresTestServer;
using merivo::test::sampleOfferRow;
using merivo::test::writing;

namespace {

OfferRow offer(const QString& number) {
    return sampleOfferRow(number, QStringLiteral("Ana"), 0, QStringLiteral("{\"number\":\"%1\"}").arg(number).toUtf8());
}

class ArchiveGuard : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = std::make_unique<PostgresTestServer>(); }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override { address = server->address(server->createDatabase(QStringLiteral("guard"))); }
    void TearDown() override { server->resume(); }

    std::unique_ptr<PostgresStateStore> store(ServerStoreOptions options = {}) const {
        return std::make_unique<PostgresStateStore>(address, QString::fromUtf8(PostgresTestServer::password),
                                                    std::move(options));
    }
    static ServerStoreOptions named(const char* program) {
        ServerStoreOptions options;
        options.programName = QString::fromLatin1(program);
        return options;
    }
    QString count(const char* what) const { return server->superuserSql(QString::fromLatin1(what), address.database); }

    static std::unique_ptr<PostgresTestServer> server;
    SharedServer address;
};

std::unique_ptr<PostgresTestServer> ArchiveGuard::server;

} // namespace

TEST_F(ArchiveGuard, AWholeArchiveChangeHoldsTheArchiveAloneAndIsNamedToWhoeverWaits) {
    auto importing = store(named("merivo import"));
    ASSERT_TRUE(importing->holdWholeArchive(1s).ok());

    // A second import and a program's save wait their bound, then are refused as busy, naming the
    // holder; nothing of the save is kept.
    auto secondImport = store(named("merivo import"));
    QElapsedTimer waited;
    waited.start();
    const auto refused = secondImport->holdWholeArchive(700ms);
    EXPECT_GE(waited.elapsed(), 700);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.problem().cause, StoreProblem::Cause::Busy);
    EXPECT_TRUE(refused.problem().changedBy.startsWith(QStringLiteral("merivo import ") + importing->author()))
        << refused.problem().changedBy.toStdString();
    EXPECT_TRUE(refused.problem().changedBy.contains(QStringLiteral("role estimator")))
        << refused.problem().changedBy.toStdString();
    const QString line = merivo::storeCauseText(refused.problem(), secondImport->location(), merivo::AppLanguage::en);
    EXPECT_TRUE(line.contains(QStringLiteral("is being replaced by merivo import"))) << line.toStdString();

    ServerStoreOptions programOptions;
    programOptions.saveWait = 300ms;
    auto program = store(programOptions);
    const auto save = program->apply(writing({offer(QStringLiteral("01/12.26"))}));
    ASSERT_FALSE(save.ok());
    EXPECT_EQ(save.problem().kind, StoreProblem::Kind::WriteRefused);
    EXPECT_EQ(save.problem().cause, StoreProblem::Cause::Busy);
    EXPECT_TRUE(save.problem().changedBy.startsWith(QStringLiteral("merivo import")));
    EXPECT_EQ(count("SELECT count(*) FROM offers"), QStringLiteral("0"));

    // The holder's own writes go through; one waiting long enough gets the archive once it is let go.
    ASSERT_TRUE(importing->apply(writing({offer(QStringLiteral("02/12.26"))})).ok());
    auto waiting = std::async(std::launch::async, [&secondImport] {
        const bool held = secondImport->holdWholeArchive(20s).ok();
        secondImport->releaseWholeArchive();
        return held;
    });
    std::this_thread::sleep_for(300ms);
    importing->releaseWholeArchive();
    EXPECT_TRUE(waiting.get());
    ASSERT_TRUE(program->apply(writing({offer(QStringLiteral("01/12.26"))})).ok());
    EXPECT_EQ(count("SELECT count(*) FROM offers"), QStringLiteral("2"));
}

TEST_F(ArchiveGuard, AStoreThatOnlyReadsMakesNothingOnAnEmptyDatabase) {
    ServerStoreOptions readOnly;
    readOnly.readOnly = true;
    auto reader = store(readOnly);
    const auto loaded = reader->load();
    ASSERT_TRUE(loaded.ok()) << loaded.problem().description.toStdString();
    EXPECT_TRUE(loaded.value().offers.isEmpty());
    EXPECT_FALSE(loaded.value().settings.has_value());
    EXPECT_TRUE(reader->loadOfferColumns().ok());
    EXPECT_FALSE(reader->apply(writing({offer(QStringLiteral("01/12.26"))})).ok());
    EXPECT_EQ(count("SELECT count(*) FROM pg_class WHERE relnamespace = 'public'::regnamespace"), QStringLiteral("0"));

    // Once a program made the archive, the same reads see it.
    ASSERT_TRUE(store()->apply(writing({offer(QStringLiteral("01/12.26"))})).ok());
    const auto read = store(readOnly)->load();
    ASSERT_TRUE(read.ok()) << read.problem().description.toStdString();
    EXPECT_EQ(read.value().offers.size(), 1);
}

// A frozen server still acknowledges TCP and never runs its statement timeout: without a watch of
// the program's own, the save below would wait for ever.
TEST_F(ArchiveGuard, AServerThatStopsAnsweringIsGivenUpWithinTheBoundAndTheChangeGoesLater) {
    ServerStoreOptions options;
    options.answerBound = 2s;
    auto program = store(options);
    ASSERT_TRUE(program->apply(writing({offer(QStringLiteral("01/12.26"))})).ok());

    server->pause();
    const StoreChanges typed = writing({offer(QStringLiteral("02/12.26"))});
    QElapsedTimer waited;
    waited.start();
    const auto refused = program->apply(typed);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.problem().kind, StoreProblem::Kind::Unreachable) << refused.problem().description.toStdString();
    EXPECT_TRUE(refused.problem().description.contains(QStringLiteral("did not answer")))
        << refused.problem().description.toStdString();
    // Asking again while it is still frozen fails as quickly: the connection is made afresh.
    const auto reading = program->load();
    ASSERT_FALSE(reading.ok());
    EXPECT_EQ(reading.problem().kind, StoreProblem::Kind::Unreachable);
    EXPECT_LT(waited.elapsed(), 30000);

    server->resume();
    const auto retried = program->apply(typed);
    ASSERT_TRUE(retried.ok()) << retried.problem().description.toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM offers"), QStringLiteral("2"));
}

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
