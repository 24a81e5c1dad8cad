// The rules every store keeps, run alike on the in-memory fake the screens' tests use, the SQLite
// file and the shared PostgreSQL archive (on a server of this program's own): what an empty store
// reads as, rows back in list order byte for byte, revisions, one change kept whole or not at all,
// an offer changed or deleted meanwhile, a number taken meanwhile, texts set aside, the price list
// written by id, and failures given back as values. What only one store does is tested beside it.

#include "fakes/fake_state_store.h"
#include "postgres_state_store.h"
#include "postgres_test_server.h"
#include "sqlite_state_store.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

using merivo::platform::OfferRow;
using merivo::platform::PriceRow;
using merivo::platform::SetAsideEntry;
using merivo::platform::StateStore;
using merivo::platform::StoreChanges;
using merivo::platform::StoredRecords;
using merivo::platform::StoreProblem;
using merivo::platform::StoreResult;
using merivo::test::PostgresTestServer;
using namespace Qt::StringLiterals;

namespace {

// The in-memory store of the screens' tests.
class FakeStore {
public:
    static constexpr const char* name = "Fake";
    StateStore& store() { return m_store; }
    // Another program's way into the same stored state: the fake has only one.
    StateStore& colleague() { return m_store; }
    // The set-aside texts as "key|text", in the order they were kept.
    QStringList setAside() {
        QStringList kept = m_store.setAsideEntries();
        for (QString& entry : kept)
            entry.replace(QLatin1Char('\n'), QLatin1Char('|'));
        return kept;
    }
    // From now on a write that changes the settings fails, as on a full disk.
    void refuseSettingsWrites() { m_store.failWrites(QStringLiteral("database or disk is full")); }
    // From now on nothing can be read.
    void makeUnreadable() { m_store.failReads(QStringLiteral("database disk image is malformed")); }

private:
    merivo::test::FakeStateStore m_store;
};

// The program's own file.
class SqliteStore {
public:
    static constexpr const char* name = "Sqlite";
    StateStore& store() { return *m_store; }
    StateStore& colleague() { return *m_colleague; }
    QStringList setAside() {
        QStringList kept;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("inspect"));
            db.setDatabaseName(m_path);
            db.open();
            QSqlQuery query(db);
            query.exec(QStringLiteral("SELECT key || '|' || value FROM set_aside ORDER BY id"));
            while (query.next())
                kept.append(query.value(0).toString());
        }
        QSqlDatabase::removeDatabase(QStringLiteral("inspect"));
        return kept;
    }
    void refuseSettingsWrites() {
        run(QStringLiteral("CREATE TRIGGER full_on_insert BEFORE INSERT ON settings BEGIN "
                           "SELECT RAISE(ABORT, 'database or disk is full'); END"));
        run(QStringLiteral("CREATE TRIGGER full_on_update BEFORE UPDATE ON settings BEGIN "
                           "SELECT RAISE(ABORT, 'database or disk is full'); END"));
    }
    // The file is damaged while no program has it open; the program then starts on it.
    void makeUnreadable() {
        m_store.reset();
        m_colleague.reset();
        for (const char* journal : {"-wal", "-shm"})
            QFile::remove(m_path + QLatin1String(journal));
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(8192, '\xee'));
        file.close();
        m_store = std::make_unique<merivo::services::SqliteStateStore>(m_path);
        m_colleague = std::make_unique<merivo::services::SqliteStateStore>(m_path);
    }

private:
    void run(const QString& sql) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("inspect"));
            db.setDatabaseName(m_path);
            db.open();
            QSqlQuery query(db);
            EXPECT_TRUE(query.exec(sql)) << sql.toStdString();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("inspect"));
    }

    QTemporaryDir m_folder;
    QString m_path = m_folder.filePath(QStringLiteral("Merivo/merivo.sqlite"));
    std::unique_ptr<merivo::services::SqliteStateStore> m_store =
        std::make_unique<merivo::services::SqliteStateStore>(m_path);
    std::unique_ptr<merivo::services::SqliteStateStore> m_colleague =
        std::make_unique<merivo::services::SqliteStateStore>(m_path);
};

// The server every test of the shared archive in this program uses, started when first needed and
// stopped once the tests are done.
class TestServer : public ::testing::Environment {
public:
    static PostgresTestServer& get() {
        if (!server)
            server = std::make_unique<PostgresTestServer>();
        if (!server->running())
            server->start(); // a test stopped it
        return *server;
    }
    void TearDown() override { server.reset(); }

private:
    inline static std::unique_ptr<PostgresTestServer> server;
};
[[maybe_unused]] const auto* const sharedServer = ::testing::AddGlobalTestEnvironment(new TestServer);

// The shared archive: a database of its own per test, and two programs' connections to it.
class PostgresStore {
public:
    static constexpr const char* name = "Postgres";
    StateStore& store() { return m_store; }
    StateStore& colleague() { return m_colleague; }
    QStringList setAside() {
        const QString rows =
            m_server.superuserSql(QStringLiteral("SELECT key || '|' || value FROM set_aside ORDER BY id"), m_database);
        return rows.isEmpty() ? QStringList() : rows.split(QLatin1Char('\n'));
    }
    void refuseSettingsWrites() {
        m_server.superuserSql(QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                             "RAISE EXCEPTION USING ERRCODE = 'disk_full', MESSAGE = 'could not "
                                             "extend file: No space left on device'; END $$; "
                                             "CREATE TRIGGER disk_full BEFORE INSERT OR UPDATE ON settings "
                                             "FOR EACH ROW EXECUTE FUNCTION refuse()"),
                              m_database);
    }
    void makeUnreadable() { m_server.stop("immediate"); }

private:
    PostgresTestServer& m_server = TestServer::get();
    QString m_database = m_server.createDatabase(QStringLiteral("contract"));
    merivo::services::PostgresStateStore m_store{m_server.address(m_database),
                                                 QString::fromUtf8(PostgresTestServer::password)};
    merivo::services::PostgresStateStore m_colleague{m_server.address(m_database),
                                                     QString::fromUtf8(PostgresTestServer::password)};
};

// A new offer's row as the program hands it to a store.
OfferRow newOffer(const QString& number, qint64 position, const QByteArray& json) {
    OfferRow row;
    row.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    row.position = position;
    row.json = json;
    row.columns = {number,
                   QStringLiteral("03.12.2026."),
                   QStringLiteral("09:05"),
                   QStringLiteral("Šime Čačić"),
                   QStringLiteral("Kuća"),
                   QStringLiteral("EUR"),
                   125.5,
                   QStringLiteral("draft")};
    return row;
}

// The row as the next write of it names it: at the revision the store gave it.
OfferRow edited(OfferRow row, qint64 revision, const QByteArray& json) {
    row.revision = revision;
    row.json = json;
    return row;
}

StoreChanges writing(const QList<OfferRow>& rows) {
    StoreChanges changes;
    changes.offers = rows;
    return changes;
}

::testing::AssertionResult applied(StateStore& store, const StoreChanges& changes) {
    const StoreResult<> result = store.apply(changes);
    if (result.ok())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "refused: " << result.problem().description.toStdString();
}

StoredRecords loaded(StateStore& store) {
    StoreResult<StoredRecords> result = store.load();
    EXPECT_TRUE(result.ok()) << result.problem().description.toStdString();
    return result.ok() ? result.value() : StoredRecords{};
}

QStringList idsOf(const QList<OfferRow>& rows) {
    QStringList ids;
    for (const OfferRow& row : rows)
        ids.append(row.id);
    return ids;
}

template <typename Kind> class StoreContract : public ::testing::Test {
protected:
    Kind stores;
    StateStore& store() { return stores.store(); }
    StateStore& colleague() { return stores.colleague(); }
};

struct StoreName {
    template <typename Kind> static std::string GetName(int) { return Kind::name; }
};

using Stores = ::testing::Types<FakeStore, SqliteStore, PostgresStore>;
TYPED_TEST_SUITE(StoreContract, Stores, StoreName);

} // namespace

TYPED_TEST(StoreContract, AStoreNeverWrittenReadsEmpty) {
    for (const StoreResult<StoredRecords>& read : {this->store().load(), this->store().loadOverview()}) {
        ASSERT_TRUE(read.ok()) << read.problem().description.toStdString();
        EXPECT_TRUE(read.value().offers.isEmpty());
        EXPECT_TRUE(read.value().prices.isEmpty());
        EXPECT_FALSE(read.value().settings);
        EXPECT_FALSE(read.value().legacy);
    }
    const StoreResult<QList<OfferRow>> columns = this->store().loadOfferColumns();
    ASSERT_TRUE(columns.ok());
    EXPECT_TRUE(columns.value().isEmpty());
    EXPECT_TRUE(this->store().apply(StoreChanges{}).ok()) << "an empty change is no error";
}

// Offers in list order (ascending position), with their columns and exact JSON forms; the list
// reads without the JSON forms; prices in the order written; the settings as written.
TYPED_TEST(StoreContract, RowsComeBackInListOrderByteForByte) {
    const OfferRow older = newOffer(QStringLiteral("01/12.26"), 0, R"({"number":"01/12.26","vatPercent":25.0})");
    const OfferRow newer = newOffer(QStringLiteral("02/12.26"), -1, R"({"client":"Šime Čačić",  "note":"Zoë"})");
    StoreChanges changes = writing({older, newer});
    changes.prices = QList<PriceRow>{{QStringLiteral("p1"), R"({"name":"Žbuka"})"},
                                     {QStringLiteral("p0"), R"({"name":"Rad", "price": 12.50})"}};
    changes.settings = QByteArray(R"({"name":"Obrt Čačić","language":"hr"})");
    ASSERT_TRUE(applied(this->store(), changes));

    const StoredRecords read = loaded(this->colleague());
    ASSERT_EQ(idsOf(read.offers), (QStringList{newer.id, older.id}));
    for (const auto& [stored, written] : {std::pair{read.offers[0], newer}, std::pair{read.offers[1], older}}) {
        EXPECT_EQ(stored.json, written.json);
        EXPECT_EQ(stored.position, written.position);
        EXPECT_EQ(stored.revision, 1);
        EXPECT_TRUE(stored.changedAt.isValid());
        EXPECT_EQ(stored.changedAt.timeSpec(), Qt::UTC);
        EXPECT_EQ(stored.columns.number, written.columns.number);
        EXPECT_EQ(stored.columns.date, written.columns.date);
        EXPECT_EQ(stored.columns.time, written.columns.time);
        EXPECT_EQ(stored.columns.client, written.columns.client);
        EXPECT_EQ(stored.columns.object, written.columns.object);
        EXPECT_EQ(stored.columns.currency, written.columns.currency);
        EXPECT_DOUBLE_EQ(stored.columns.grandTotal, written.columns.grandTotal);
        EXPECT_EQ(stored.columns.status, written.columns.status);
    }
    EXPECT_EQ(read.prices, *changes.prices);
    EXPECT_EQ(read.settings, changes.settings);

    const StoreResult<StoredRecords> overview = this->colleague().loadOverview();
    ASSERT_TRUE(overview.ok());
    ASSERT_EQ(idsOf(overview.value().offers), idsOf(read.offers));
    EXPECT_EQ(overview.value().offers[1].columns.number, older.columns.number);
    EXPECT_EQ(overview.value().offers[1].revision, 1);
    EXPECT_TRUE(overview.value().offers[0].json.isEmpty() && overview.value().offers[1].json.isEmpty());
    EXPECT_EQ(overview.value().prices, read.prices);
    EXPECT_EQ(overview.value().settings, read.settings);

    const StoreResult<QList<OfferRow>> columns = this->colleague().loadOfferColumns();
    ASSERT_TRUE(columns.ok());
    ASSERT_EQ(idsOf(columns.value()), idsOf(read.offers));
    EXPECT_EQ(columns.value()[0].columns.client, newer.columns.client);
    EXPECT_TRUE(columns.value()[0].json.isEmpty());

    // Some rows by id, in list order; an id no longer stored is left out.
    const StoreResult<QList<OfferRow>> some =
        this->colleague().loadOffers({older.id, QStringLiteral("gone"), newer.id});
    ASSERT_TRUE(some.ok());
    ASSERT_EQ(idsOf(some.value()), idsOf(read.offers));
    EXPECT_EQ(some.value()[1].json, older.json);
}

// Each write of a row names the revision it replaces and leaves it one higher; a change writes its
// own rows only, and deleting a row that is not there is no error.
TYPED_TEST(StoreContract, AWriteRaisesTheRevisionItNamesAndTouchesNoOtherRow) {
    const OfferRow first = newOffer(QStringLiteral("01/12.26"), 0, R"({"n":1})");
    const OfferRow second = newOffer(QStringLiteral("02/12.26"), -1, R"({"n":2})");
    ASSERT_TRUE(applied(this->store(), writing({first, second})));
    ASSERT_TRUE(applied(this->store(), writing({edited(first, 1, R"({"n":1,"edit":1})")})));
    ASSERT_TRUE(applied(this->colleague(), writing({edited(first, 2, R"({"n":1,"edit":2})")})));

    StoredRecords read = loaded(this->store());
    ASSERT_EQ(read.offers.size(), 2);
    EXPECT_EQ(read.offers[0].revision, 1) << "the other row was not written";
    EXPECT_EQ(read.offers[0].json, second.json);
    EXPECT_EQ(read.offers[1].revision, 3);
    EXPECT_EQ(read.offers[1].json, QByteArray(R"({"n":1,"edit":2})"));

    // A row may move in the list; the others keep their places.
    OfferRow moved = edited(first, 3, R"({"n":1,"edit":2})");
    moved.position = -2;
    StoreChanges moving = writing({moved});
    moving.deletedOffers = {second.id, QStringLiteral("never-stored")};
    ASSERT_TRUE(applied(this->store(), moving));
    read = loaded(this->store());
    ASSERT_EQ(idsOf(read.offers), QStringList{first.id});
    EXPECT_EQ(read.offers[0].position, -2);
    EXPECT_EQ(read.offers[0].revision, 4);
}

// An offer a colleague saved or deleted meanwhile, or a new offer under a key that is stored: the
// whole change is refused as a conflict naming the offer, with the row as it is stored now
// (nothing when it was deleted), and nothing else of the change is kept.
TYPED_TEST(StoreContract, AnOfferChangedOrDeletedMeanwhileRefusesTheWholeChange) {
    const OfferRow shared = newOffer(QStringLiteral("01/12.26"), 0, R"({"client":"first"})");
    const OfferRow other = newOffer(QStringLiteral("02/12.26"), -1, R"({"client":"other"})");
    StoreChanges first = writing({shared, other});
    first.settings = QByteArray(R"({"name":"before"})");
    first.prices = QList<PriceRow>{{QStringLiteral("p0"), "{}"}};
    ASSERT_TRUE(applied(this->store(), first));
    // Both programs read it at revision 1; the colleague saves it first.
    ASSERT_TRUE(applied(this->colleague(), writing({edited(shared, 1, R"({"client":"colleague's"})")})));

    struct Case {
        const char* what;
        OfferRow written;
        bool deletedMeanwhile;
    } cases[] = {
        {"changed meanwhile", edited(shared, 1, R"({"client":"mine"})"), false},
        {"a new offer under a stored key", edited(shared, 0, R"({"client":"mine"})"), false},
        {"deleted meanwhile", edited(shared, 2, R"({"client":"mine"})"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.deletedMeanwhile) {
            StoreChanges deletion;
            deletion.deletedOffers = {shared.id};
            ASSERT_TRUE(applied(this->colleague(), deletion));
        }
        StoreChanges mine = writing({edited(other, 1, R"({"client":"other, mine"})"), c.written});
        mine.settings = QByteArray(R"({"name":"after"})");
        mine.prices = QList<PriceRow>{{QStringLiteral("p1"), "{}"}};
        mine.setAside = {
            {QStringLiteral("merivo_offers"), QStringLiteral("{oops"), QStringLiteral("not JSON"), QString()}};
        const StoreResult<> refused = this->store().apply(mine);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.problem().kind, StoreProblem::Kind::Conflict);
        EXPECT_EQ(refused.problem().offerId, shared.id);
        EXPECT_FALSE(refused.problem().description.isEmpty());
        if (c.deletedMeanwhile) {
            EXPECT_FALSE(refused.problem().storedOffer);
        } else {
            ASSERT_TRUE(refused.problem().storedOffer);
            EXPECT_EQ(refused.problem().storedOffer->id, shared.id);
            EXPECT_EQ(refused.problem().storedOffer->revision, 2);
            EXPECT_EQ(refused.problem().storedOffer->json, QByteArray(R"({"client":"colleague's"})"));
        }

        const StoredRecords read = loaded(this->store());
        ASSERT_FALSE(read.offers.isEmpty());
        EXPECT_EQ(read.offers[0].json, other.json) << "nothing of the refused change is kept";
        EXPECT_EQ(read.offers[0].revision, 1);
        EXPECT_EQ(read.settings, first.settings);
        EXPECT_EQ(read.prices, *first.prices);
        EXPECT_TRUE(this->stores.setAside().isEmpty());
    }
    // Written again as a new offer, the deleted one is stored once more.
    OfferRow again = edited(shared, 0, R"({"client":"mine"})");
    again.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    ASSERT_TRUE(applied(this->store(), writing({again})));
    EXPECT_EQ(loaded(this->store()).offers.size(), 2);
}

// A new offer's number is settled in its write: one another offer holds by now is refused, naming
// the offer, and nothing of the change is kept. An import keeps numbers as they came; an offer
// already stored keeps its own.
TYPED_TEST(StoreContract, ANumberTakenMeanwhileIsRefused) {
    const OfferRow held = newOffer(QStringLiteral("01/12.26"), 0, R"({"number":"01/12.26"})");
    ASSERT_TRUE(applied(this->colleague(), writing({held})));

    struct Case {
        const char* what;
        QList<OfferRow> rows;
        bool keepsNumbers;
        bool taken;
    } cases[] = {
        {"a new offer under a stored number", {newOffer(QStringLiteral("01/12.26"), -1, "{}")}, false, true},
        {"two new offers under one number",
         {newOffer(QStringLiteral("05/12.26"), -1, "{}"), newOffer(QStringLiteral("05/12.26"), -2, "{}")},
         false,
         true},
        {"an import keeping its numbers", {newOffer(QStringLiteral("01/12.26"), -1, "{}")}, true, false},
        {"a stored offer saved again", {edited(held, 1, R"({"number":"01/12.26","edit":1})")}, false, false},
        {"a free number", {newOffer(QStringLiteral("02/12.26"), -1, "{}")}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StoredRecords before = loaded(this->store());
        StoreChanges changes = writing(c.rows);
        changes.keepsNumbers = c.keepsNumbers;
        changes.settings = QByteArray(R"({"case":")") + c.what + "\"}";
        const StoreResult<> result = this->store().apply(changes);
        ASSERT_EQ(result.ok(), !c.taken) << (result.ok() ? "" : result.problem().description.toStdString());
        const StoredRecords after = loaded(this->store());
        if (c.taken) {
            EXPECT_EQ(result.problem().kind, StoreProblem::Kind::NumberTaken);
            EXPECT_EQ(result.problem().offerId, c.rows.last().id);
            EXPECT_EQ(idsOf(after.offers), idsOf(before.offers));
            EXPECT_EQ(after.settings, before.settings);
        } else {
            EXPECT_EQ(after.offers.size(), before.offers.size() + (c.rows[0].revision == 0 ? c.rows.size() : 0));
            EXPECT_EQ(after.settings, changes.settings);
        }
    }
}

// A text that could not be read is kept once, however often it is set aside; when it is an offer's
// row, that row leaves the list in the same write.
TYPED_TEST(StoreContract, ATextSetAsideIsKeptOnceAndItsRowLeavesTheList) {
    const OfferRow damaged = newOffer(QStringLiteral("01/12.26"), 0, "{oops");
    const OfferRow sound = newOffer(QStringLiteral("02/12.26"), 1, "{}");
    ASSERT_TRUE(applied(this->store(), writing({damaged, sound})));
    StoreChanges aside;
    aside.setAside = {
        SetAsideEntry{QStringLiteral("merivo_offers"), QStringLiteral("{oops"), QStringLiteral("not JSON"), damaged.id},
        SetAsideEntry{QStringLiteral("merivo_settings"), QStringLiteral("[1,"), QStringLiteral("not JSON"), QString()}};
    ASSERT_TRUE(applied(this->store(), aside));
    ASSERT_TRUE(applied(this->store(), aside));
    EXPECT_EQ(this->stores.setAside(), (QStringList{u"merivo_offers|{oops"_s, u"merivo_settings|[1,"_s}));
    EXPECT_EQ(idsOf(loaded(this->store()).offers), QStringList{sound.id});
}

// The price list is kept by id in the order last written: entries not in a written list go, and
// `pricesOverStored` is asked with the list stored now and its answer is what stays. No list in a
// change leaves the stored one as it is.
TYPED_TEST(StoreContract, ThePriceListIsKeptByIdInTheOrderWritten) {
    using Prices = QList<PriceRow>;
    StoreChanges first;
    first.prices = Prices{{u"a"_s, "[0]"}, {u"b"_s, "[1]"}, {u"c"_s, "[2]"}};
    ASSERT_TRUE(applied(this->store(), first));

    struct Case {
        const char* what;
        std::optional<Prices> written;
        Prices stored;
    } cases[] = {
        {"reordered, one changed, one removed", Prices{{u"c"_s, "[9]"}, {u"a"_s, "[0]"}},
         Prices{{u"c"_s, "[9]"}, {u"a"_s, "[0]"}}},
        {"one added between", Prices{{u"c"_s, "[9]"}, {u"d"_s, "[3]"}, {u"a"_s, "[0]"}},
         Prices{{u"c"_s, "[9]"}, {u"d"_s, "[3]"}, {u"a"_s, "[0]"}}},
        {"no list in the change", std::nullopt, Prices{{u"c"_s, "[9]"}, {u"d"_s, "[3]"}, {u"a"_s, "[0]"}}},
        {"emptied", Prices{}, Prices{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreChanges changes;
        changes.prices = c.written;
        changes.settings = "{}";
        ASSERT_TRUE(applied(this->store(), changes));
        EXPECT_EQ(loaded(this->colleague()).prices, c.stored);
        EXPECT_EQ(this->colleague().loadOverview().value().prices, c.stored);
    }

    ASSERT_TRUE(applied(this->colleague(), first));
    StoreChanges merged;
    merged.prices = Prices{};
    Prices seen;
    merged.pricesOverStored = [&seen](const Prices& stored) {
        seen = stored;
        return Prices{stored.last(), {u"e"_s, "[4]"}};
    };
    ASSERT_TRUE(applied(this->store(), merged));
    EXPECT_EQ(seen, *first.prices);
    EXPECT_EQ(loaded(this->store()).prices, (Prices{{u"c"_s, "[2]"}, {u"e"_s, "[4]"}}));
}

// A write the store cannot keep is refused as a value, with the store's own words, and nothing of
// it is kept; a store that cannot be read says so as a value too, whatever is asked of it.
TYPED_TEST(StoreContract, FailuresAreValuesAndAFailedWriteKeepsNothing) {
    const OfferRow kept = newOffer(QStringLiteral("01/12.26"), 0, R"({"kept":1})");
    ASSERT_TRUE(applied(this->store(), writing({kept})));
    this->stores.refuseSettingsWrites();

    StoreChanges failing = writing({edited(kept, 1, R"({"kept":2})"), newOffer(QStringLiteral("02/12.26"), -1, "{}")});
    failing.prices = QList<PriceRow>{{u"p"_s, "{}"}};
    failing.settings = "{}";
    const StoreResult<> refused = this->store().apply(failing);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.problem().kind, StoreProblem::Kind::WriteRefused);
    EXPECT_FALSE(refused.problem().description.isEmpty());
    const StoredRecords read = loaded(this->store());
    ASSERT_EQ(idsOf(read.offers), QStringList{kept.id});
    EXPECT_EQ(read.offers[0].json, kept.json);
    EXPECT_EQ(read.offers[0].revision, 1);
    EXPECT_TRUE(read.prices.isEmpty());
    EXPECT_FALSE(read.settings);

    this->stores.makeUnreadable();
    const auto isReadFailure = [](const StoreProblem& problem) {
        return problem.kind == StoreProblem::Kind::Unreadable || problem.kind == StoreProblem::Kind::Unreachable ||
               problem.kind == StoreProblem::Kind::NotAStore;
    };
    for (const StoreResult<StoredRecords>& read : {this->store().load(), this->store().loadOverview()}) {
        ASSERT_FALSE(read.ok());
        EXPECT_TRUE(isReadFailure(read.problem())) << read.problem().description.toStdString();
    }
    const StoreResult<QList<OfferRow>> columns = this->store().loadOfferColumns();
    ASSERT_FALSE(columns.ok());
    EXPECT_TRUE(isReadFailure(columns.problem())) << columns.problem().description.toStdString();
}
