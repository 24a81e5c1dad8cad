// Two programs on one shared server, each with its own store and its own working list, the way
// two estimators' computers use it: a colleague's save met when saving, the choice of whose
// version wins, an offer deleted meanwhile, and a number taken meanwhile.

#include "postgres_state_store.h"
#include "postgres_test_server.h"
#include "workspace/state_storage.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace merivo;
using namespace Qt::StringLiterals;
using merivo::services::PostgresStateStore;
using merivo::test::PostgresTestServer;

namespace {

template <typename T> T waitFor(QFuture<T> future) {
    future.waitForFinished();
    return future.result();
}

OfferPtr offer(const QString& number, const QString& client) {
    Offer made;
    made.number = number;
    made.client = client;
    return std::make_shared<const Offer>(std::move(made));
}

OfferPtr withClient(const OfferPtr& offer, const QString& client) {
    auto changed = std::make_shared<Offer>(*offer);
    changed->client = client;
    return changed;
}

QStringList describe(const OfferList& offers) {
    QStringList described;
    for (const OfferPtr& each : offers)
        described.append(each->number + QLatin1Char(' ') + each->client);
    return described;
}

// One estimator's program: its own connection to the server and its own working list.
struct Program {
    explicit Program(const platform::SharedServer& server)
        : store(server, QString::fromUtf8(PostgresTestServer::password))
        , storage(store) {
        const StateStorage::LoadResult loaded = waitFor(storage.load());
        EXPECT_FALSE(loaded.readFailure) << loaded.readFailure->toStdString();
        offers = loaded.state.offers;
        prices = loaded.state.prices;
    }
    PostgresStateStore store;
    StateStorage storage;
    OfferList offers;
    PriceList prices;
};

// What a program heard of the server's announcements, the tables named in them. The test's own
// probes are kept apart: the first that arrives tells that the program listens, and later ones may
// still be on their way.
struct Heard {
    static constexpr QLatin1StringView probe{"listening probe"};
    QStringList tables;
    bool probed = false;

    std::function<void(const QString&)> listener() {
        return [this](const QString& table) {
            if (table == probe)
                probed = true;
            else
                tables.append(table);
        };
    }
};

class TwoPrograms : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = std::make_unique<PostgresTestServer>(); }
    static void TearDownTestSuite() { server.reset(); }
    void SetUp() override { address = server->address(server->createDatabase(QStringLiteral("two"))); }

    // Whether the program that fills `heard` hears the server's announcements by now: a probe is
    // announced again and again until one arrives.
    bool listening(const Heard& heard) const {
        return QTest::qWaitFor(
            [&] {
                server->superuserSql(QStringLiteral("NOTIFY merivo_changes, '%1'").arg(Heard::probe), address.database);
                return QTest::qWaitFor([&] { return heard.probed; }, 200);
            },
            15000);
    }

    // The stored offers as a third program reads them.
    QStringList stored() const { return describe(Program(address).offers); }

    static std::unique_ptr<PostgresTestServer> server;
    platform::SharedServer address;
};

std::unique_ptr<PostgresTestServer> TwoPrograms::server;

} // namespace

TEST_F(TwoPrograms, ASaveOverAColleaguesChangeWaitsForTheChoiceAndFollowsIt) {
    using Choice = StateStorage::ConflictChoice;
    struct Case {
        Choice choice;
        QStringList stored;
    } cases[] = {
        {Choice::KeepTheirs, {u"01/12.26 Ana's"_s}},
        {Choice::Overwrite, {u"01/12.26 Marko's"_s}},
        // Marko's version is a new offer with the next free number; Ana's keeps its own.
        {Choice::SaveMineAsNew, {u"02/12.26 Marko's"_s, u"01/12.26 Ana's"_s}},
    };
    for (const Case& c : cases) {
        SetUp();
        {
            Program first(address);
            const OfferPtr original = offer(QStringLiteral("01/12.26"), QStringLiteral("first"));
            ASSERT_FALSE(waitFor(first.storage.offerAdded(original)).failure);
        }
        Program ana(address);
        Program marko(address);
        const OfferPtr anas = withClient(ana.offers[0], QStringLiteral("Ana's"));
        ASSERT_FALSE(waitFor(ana.storage.offerReplaced(ana.offers[0], anas)).failure);

        const OfferPtr markos = withClient(marko.offers[0], QStringLiteral("Marko's"));
        const StateStorage::SaveOutcome refused = waitFor(marko.storage.offerReplaced(marko.offers[0], markos));
        EXPECT_FALSE(refused.failure);
        ASSERT_EQ(refused.conflicts.size(), 1);
        const StateStorage::OfferConflict& conflict = refused.conflicts[0];
        EXPECT_EQ(conflict.mine, markos);
        ASSERT_TRUE(conflict.theirs);
        EXPECT_EQ(conflict.theirs->client, QStringLiteral("Ana's"));
        EXPECT_EQ(conflict.changedBy, ana.store.author());
        EXPECT_TRUE(marko.storage.hasUnsavedChanges());
        EXPECT_EQ(stored(), QStringList{u"01/12.26 Ana's"_s}) << "nothing is written before the choice";

        const StateStorage::SaveOutcome chosen = waitFor(marko.storage.resolveConflict(conflict, c.choice));
        EXPECT_FALSE(chosen.failure);
        EXPECT_FALSE(marko.storage.hasUnsavedChanges());
        EXPECT_EQ(stored(), c.stored);
        if (c.choice == Choice::SaveMineAsNew) {
            ASSERT_EQ(chosen.renumbered.size(), 1);
            EXPECT_EQ(chosen.renumbered[0].before, markos);
            EXPECT_EQ(chosen.renumbered[0].after->number, QStringLiteral("02/12.26"));
        }
    }
}

TEST_F(TwoPrograms, AnOfferDeletedMeanwhileComesBackAsNewAndATakenNumberGivesWay) {
    {
        Program first(address);
        ASSERT_FALSE(waitFor(first.storage.offerAdded(offer(QStringLiteral("01/12.26"), QStringLiteral("a")))).failure);
    }
    Program ana(address);
    Program marko(address);
    ASSERT_FALSE(waitFor(ana.storage.offerDeleted(ana.offers[0])).failure);
    const OfferPtr markos = withClient(marko.offers[0], QStringLiteral("kept by Marko"));
    const StateStorage::SaveOutcome savedAgain = waitFor(marko.storage.offerReplaced(marko.offers[0], markos));
    EXPECT_FALSE(savedAgain.failure);
    EXPECT_EQ(savedAgain.savedAgainAsNew, OfferList{markos});
    EXPECT_EQ(stored(), QStringList{u"01/12.26 kept by Marko"_s});

    // Both start "02/12.26" at once: the second to save gets "03/12.26", told so.
    const OfferPtr anasNew = offer(QStringLiteral("02/12.26"), QStringLiteral("Ana's new"));
    const OfferPtr markosNew = offer(QStringLiteral("02/12.26"), QStringLiteral("Marko's new"));
    ASSERT_FALSE(waitFor(ana.storage.offerAdded(anasNew)).failure);
    const StateStorage::SaveOutcome renumbered = waitFor(marko.storage.offerAdded(markosNew));
    EXPECT_FALSE(renumbered.failure);
    ASSERT_EQ(renumbered.renumbered.size(), 1);
    EXPECT_EQ(renumbered.renumbered[0].before, markosNew);
    EXPECT_EQ(renumbered.renumbered[0].after->number, QStringLiteral("03/12.26"));
    EXPECT_EQ(renumbered.renumbered[0].after->client, QStringLiteral("Marko's new"));
    QStringList numbers = stored();
    numbers.sort();
    EXPECT_EQ(numbers, (QStringList{u"01/12.26 kept by Marko"_s, u"02/12.26 Ana's new"_s, u"03/12.26 Marko's new"_s}));

    // Marko's later edit of the renumbered offer is written over its stored row, under its new number.
    const OfferPtr later = withClient(renumbered.renumbered[0].after, QStringLiteral("edited later"));
    ASSERT_FALSE(waitFor(marko.storage.offerReplaced(renumbered.renumbered[0].after, later)).failure);
    EXPECT_TRUE(stored().contains(u"03/12.26 edited later"_s));
    EXPECT_EQ(stored().size(), 3);
}

// Marko's program hears Ana's saves and deletions and takes them into its list; the offer Marko
// has open in the editor stays as he opened it, and his save of it then meets Ana's as a conflict.
TEST_F(TwoPrograms, AColleaguesSaveReachesTheOtherProgramsListButNotItsOpenEditor) {
    {
        Program first(address);
        ASSERT_FALSE(waitFor(first.storage.offerAdded(offer(QStringLiteral("01/12.26"), QStringLiteral("a")))).failure);
        ASSERT_FALSE(waitFor(first.storage.offerAdded(offer(QStringLiteral("02/12.26"), QStringLiteral("b")))).failure);
    }
    Program ana(address);
    Program marko(address);
    QObject receiver;
    Heard heard;
    marko.storage.watchForChanges(&receiver, heard.listener());
    // Marko's program takes what it hears into its list, as the home screen does.
    const auto takeOver = [&](const QList<OfferPtr>& open) {
        const StateStorage::Refreshed refreshed = waitFor(marko.storage.refresh(QStringLiteral("offers")));
        EXPECT_FALSE(refreshed.failure);
        const std::optional<StateStorage::Adopted> adopted =
            marko.storage.adoptRefreshed(marko.offers, refreshed, open, true);
        ASSERT_TRUE(adopted);
        marko.offers = adopted->offers;
    };
    ASSERT_TRUE(listening(heard));

    const OfferPtr openHere = marko.offers[1]; // "01/12.26 a", open in Marko's editor
    ASSERT_FALSE(waitFor(ana.storage.offerAdded(offer(QStringLiteral("03/12.26"), QStringLiteral("c")))).failure);
    ASSERT_FALSE(waitFor(ana.storage.offerReplaced(ana.offers[1], withClient(ana.offers[1], u"Ana's"_s))).failure);
    ASSERT_FALSE(waitFor(ana.storage.offerDeleted(ana.offers[0])).failure);
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.tables.size() >= 3; }, 10000))
        << "announcements heard: " << heard.tables.size();
    EXPECT_TRUE(heard.tables.contains(u"offers"_s));
    takeOver({openHere});
    EXPECT_EQ(describe(marko.offers), (QStringList{u"03/12.26 c"_s, u"01/12.26 a"_s}));
    EXPECT_EQ(marko.offers[1], openHere) << "the open offer is left as the editor has it";

    // His save of it meets Ana's; once he has closed the editor, her version shows.
    const StateStorage::SaveOutcome saved =
        waitFor(marko.storage.offerReplaced(openHere, withClient(openHere, u"Marko's"_s)));
    ASSERT_EQ(saved.conflicts.size(), 1);
    EXPECT_EQ(saved.conflicts[0].theirs->client, u"Ana's"_s);
    ASSERT_FALSE(
        waitFor(marko.storage.resolveConflict(saved.conflicts[0], StateStorage::ConflictChoice::KeepTheirs)).failure);
    marko.offers[1] = saved.conflicts[0].theirs;
    takeOver({});
    EXPECT_EQ(describe(marko.offers), (QStringList{u"03/12.26 c"_s, u"01/12.26 Ana's"_s}));

    // His own save is heard too, and changes nothing in his list.
    const OfferPtr markos = offer(QStringLiteral("04/12.26"), QStringLiteral("d"));
    ASSERT_FALSE(waitFor(marko.storage.offerAdded(markos)).failure);
    marko.offers.prepend(markos);
    takeOver({});
    EXPECT_EQ(marko.offers[0], markos);
    EXPECT_EQ(marko.offers.size(), 3);
}

// The server goes away and comes back: the listener connects again and says that anything may
// have changed meanwhile.
TEST_F(TwoPrograms, TheListenerComesBackWithTheServer) {
    Program marko(address);
    QObject receiver;
    Heard heard;
    marko.storage.watchForChanges(&receiver, heard.listener());
    ASSERT_TRUE(listening(heard));
    server->stop("immediate");
    server->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.tables.contains(QString()); }, 15000));
    Program ana(address);
    ASSERT_FALSE(waitFor(ana.storage.offerAdded(offer(QStringLiteral("01/12.26"), QStringLiteral("a")))).failure);
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.tables.contains(u"offers"_s); }, 10000));
}

QStringList describe(const PriceList& prices) {
    QStringList described;
    for (const PriceItem& entry : prices)
        described.append(entry.name + QLatin1Char(' ') + QString::number(entry.price));
    return described;
}

PriceItem priced(const PriceItem& entry, double price) {
    PriceItem changed = entry;
    changed.price = price;
    return changed;
}

// The price list: each entry's last save wins. Ana saves first, then Marko, who has not seen her
// save: an entry she inserted or removed does not shift his change onto another entry, an entry
// only one of them changed keeps that change, and where both changed one, his later save holds.
// His program then shows the stored list, every entry under the id it is stored with.
TEST_F(TwoPrograms, EachPriceEntrysLastSaveWins) {
    const auto entry = [](const char* name, double price) {
        PriceItem made;
        made.name = QString::fromUtf8(name);
        made.price = price;
        return made;
    };
    struct Case {
        const char* what;
        std::function<void(PriceList&)> ana;
        std::function<void(PriceList&)> marko;
        QStringList stored;
    } cases[] = {
        {"she inserts at the top, he edits",
         [&](PriceList& list) { list.prepend(entry("Novo", 1)); },
         [](PriceList& list) { list[1] = priced(list[1], 30); },
         {u"Novo 1"_s, u"Fuga 3"_s, u"Rad 30"_s, u"Ljepilo 5"_s}},
        {"she removes one, he edits another",
         [](PriceList& list) { list.removeAt(0); },
         [](PriceList& list) { list[1] = priced(list[1], 30); },
         {u"Rad 30"_s, u"Ljepilo 5"_s}},
        {"he removes one, she edits another",
         [](PriceList& list) { list[1] = priced(list[1], 30); },
         [](PriceList& list) { list.removeAt(0); },
         {u"Rad 30"_s, u"Ljepilo 5"_s}},
        {"both edit the same entry",
         [](PriceList& list) { list[1] = priced(list[1], 27); },
         [](PriceList& list) { list[1] = priced(list[1], 30); },
         {u"Fuga 3"_s, u"Rad 30"_s, u"Ljepilo 5"_s}},
        {"she adds one after the first, he moves the last to the top",
         [&](PriceList& list) { list.insert(1, entry("Novo", 1)); },
         [](PriceList& list) { list.move(2, 0); },
         {u"Ljepilo 5"_s, u"Fuga 3"_s, u"Novo 1"_s, u"Rad 25"_s}},
    };
    for (const Case& c : cases) {
        SetUp();
        {
            Program first(address);
            ASSERT_FALSE(
                waitFor(first.storage.settingsChanged({}, {entry("Fuga", 3), entry("Rad", 25), entry("Ljepilo", 5)}))
                    .failure);
        }
        Program ana(address);
        Program marko(address);
        c.ana(ana.prices);
        ASSERT_FALSE(waitFor(ana.storage.settingsChanged({}, ana.prices)).failure) << c.what;
        c.marko(marko.prices);
        ASSERT_FALSE(waitFor(marko.storage.settingsChanged({}, marko.prices)).failure) << c.what;

        const PriceList stored = Program(address).prices;
        EXPECT_EQ(describe(stored), c.stored) << c.what;
        const StateStorage::Refreshed refreshed = waitFor(marko.storage.refresh(QStringLiteral("prices")));
        const std::optional<StateStorage::Adopted> adopted = marko.storage.adoptRefreshed({}, refreshed, {}, true);
        ASSERT_TRUE(adopted) << c.what;
        // Nothing to take over when his list is what is stored.
        const PriceList shown = adopted->prices.value_or(marko.prices);
        EXPECT_EQ(describe(shown), c.stored) << c.what;
        for (qsizetype i = 0; i < stored.size() && i < shown.size(); ++i)
            EXPECT_EQ(shown[i].id, stored[i].id) << c.what;
    }
}

// The company settings: each field's last save wins. Ana changes the phone and the name; Marko,
// who has not seen that, changes the address and the name, then the e-mail. Her phone stays, his
// fields are stored, the name both changed holds his later save, and his program then shows her
// phone too.
TEST_F(TwoPrograms, EachSettingsFieldsLastSaveWins) {
    CompanySettings start;
    start.name = u"Boja d.o.o."_s;
    start.phone = u"01 111"_s;
    {
        Program first(address);
        ASSERT_FALSE(waitFor(first.storage.settingsChanged(start, {})).failure);
    }
    Program ana(address);
    Program marko(address);
    CompanySettings anas = start;
    anas.phone = u"01 222"_s;
    anas.name = u"Boja i lak d.o.o."_s;
    ASSERT_FALSE(waitFor(ana.storage.settingsChanged(anas, {})).failure);
    CompanySettings markos = start;
    markos.address = u"Ilica 1"_s;
    markos.name = u"Boja Marko"_s;
    ASSERT_FALSE(waitFor(marko.storage.settingsChanged(markos, {})).failure);
    markos.email = u"ured@boja.hr"_s;
    ASSERT_FALSE(waitFor(marko.storage.settingsChanged(markos, {})).failure);

    const std::optional<CompanySettings> stored = waitFor(Program(address).storage.load()).state.settings;
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->phone, u"01 222"_s);
    EXPECT_EQ(stored->address, u"Ilica 1"_s);
    EXPECT_EQ(stored->email, u"ured@boja.hr"_s);
    EXPECT_EQ(stored->name, u"Boja Marko"_s);

    const StateStorage::Refreshed refreshed = waitFor(marko.storage.refresh(QStringLiteral("settings")));
    const std::optional<StateStorage::Adopted> adopted = marko.storage.adoptRefreshed({}, refreshed, {}, true);
    ASSERT_TRUE(adopted && adopted->settings);
    EXPECT_EQ(adopted->settings->phone, u"01 222"_s);
}

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
