// The working state without any screen: what each operation changes in the list and writes, how a
// colleague's save meets the user's as a question, how colleagues' saves are taken over, and how
// failed writes wait and go again.

#include "workspace/workspace.h"

#include "core/catalogue.h"
#include "core/stored_state.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_state_store.h"
#include "fakes/wait_for_task.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace merivo;
using namespace Qt::StringLiterals;

namespace {

QString storedOffersText(int count) {
    QStringList offers;
    for (int i = count; i >= 1; --i)
        offers.append(u"{\"number\":\"%1/05.24\"}"_s.arg(i, 2, 10, QLatin1Char('0')));
    return u'[' + offers.join(u',') + u']';
}

QStringList clientsOf(const OfferList& offers) {
    QStringList clients;
    for (const OfferPtr& offer : offers)
        clients.append(offer->client);
    return clients;
}

QStringList numbersOf(const OfferList& offers) {
    QStringList numbers;
    for (const OfferPtr& offer : offers)
        numbers.append(offer->number);
    return numbers;
}

QStringList storedClients(test::FakeStateStore& store) {
    QStringList clients;
    for (const platform::OfferRow& row : store.offerRows())
        clients.append(QJsonDocument::fromJson(row.json).object().value(u"client").toString());
    return clients;
}

// A colleague's save of the stored row `id`: the client changes and the revision goes up by one.
void colleagueSaves(test::FakeStateStore& store, const QString& id, const QString& client) {
    for (platform::OfferRow row : store.offerRows()) {
        if (row.id != id)
            continue;
        QJsonObject offer = QJsonDocument::fromJson(row.json).object();
        offer.insert(u"client"_s, client);
        row.json = QJsonDocument(offer).toJson(QJsonDocument::Compact);
        platform::StoreChanges changes;
        changes.offers = {row};
        ASSERT_TRUE(store.apply(changes).ok());
    }
}

Offer withClient(const OfferPtr& offer, const QString& client) {
    Offer changed = offer->copy();
    changed.client = client;
    return changed;
}

class WorkspaceTest : public ::testing::Test {
protected:
    void TearDown() override {
        store.releaseLoads();
        currentAppLanguage = AppLanguage::hr;
    }

    // Reads the store and waits for the whole reading.
    Workspace& start() {
        workspace = std::make_unique<Workspace>(store, clock);
        saveReports = std::make_unique<QSignalSpy>(workspace.get(), &Workspace::saveReported);
        workspace->load();
        EXPECT_TRUE(QTest::qWaitFor([this] { return !workspace->isLoading(); }, 5000));
        return *workspace;
    }
    // After this, every write handed to the storage has happened and its outcome is settled.
    void settle() {
        QCoreApplication::processEvents();
        workspace->waitForStorage();
        QCoreApplication::processEvents();
    }
    QString lastReport() const { return saveReports->isEmpty() ? QString() : saveReports->last().at(0).toString(); }

    test::FakeStateStore store;
    test::FakeClock clock;
    std::unique_ptr<Workspace> workspace;
    std::unique_ptr<QSignalSpy> saveReports;
};

} // namespace

TEST_F(WorkspaceTest, EachOperationChangesTheListAtOnceAndWritesOnlyItsOwnRow) {
    store.put(offersKey(), storedOffersText(3));
    Workspace& work = start();
    QSignalSpy changes(&work, &Workspace::changed);

    const Offer draft = work.newOffer();
    EXPECT_EQ(draft.number, u"04/05.24"_s);
    EXPECT_EQ(draft.date, u"31.05.2024."_s);
    QCoro::Task<bool> adding = work.addOffer(draft);
    EXPECT_EQ(work.offers().front()->number, u"04/05.24"_s) << "in the list before the write is done";
    EXPECT_FALSE(changes.isEmpty());
    EXPECT_TRUE(test::waitForTask(std::move(adding)));
    ASSERT_EQ(store.writeCount(), 1);
    EXPECT_EQ(store.appliedChanges().last().offers.size(), 1);
    EXPECT_EQ(store.offerRows().front().columns.number, u"04/05.24"_s);

    // Edited in its place; the offer before stays as it was for whoever still holds it.
    const OfferPtr third = work.offers()[2];
    EXPECT_TRUE(test::waitForTask(work.replaceOffer(third, withClient(third, u"Ana"_s))));
    EXPECT_EQ(clientsOf(work.offers()), (QStringList{u""_s, u""_s, u"Ana"_s, u""_s}));
    EXPECT_TRUE(third->client.isEmpty());
    EXPECT_EQ(store.appliedChanges().last().offers.size(), 1);

    const OfferPtr second = work.offers()[1];
    EXPECT_TRUE(test::waitForTask(work.setStatus(second, OfferStatus::accepted)));
    EXPECT_EQ(work.offers()[1]->status, OfferStatus::accepted);
    EXPECT_EQ(second->status, OfferStatus::draft);

    ASSERT_TRUE(work.deleteOffer(work.offers()[0]));
    settle();
    EXPECT_EQ(numbersOf(work.offers()), (QStringList{u"03/05.24"_s, u"02/05.24"_s, u"01/05.24"_s}));
    EXPECT_EQ(store.offerRows().size(), 3);
    EXPECT_EQ(store.appliedChanges().last().deletedOffers.size(), 1);

    PriceList prices{PriceItem{u"Fuga"_s, {}, {}, 1, 4, {}, {}}};
    CompanySettings settings;
    settings.name = u"Firma"_s;
    EXPECT_TRUE(test::waitForTask(work.saveSettings(settings, prices)));
    EXPECT_EQ(work.settings().name, u"Firma"_s);
    EXPECT_TRUE(store.value(settingsKey())->contains(u"Firma"_s));
    EXPECT_EQ(store.appliedChanges().last().offers.size(), 0);
    EXPECT_FALSE(work.hasUnsavedChanges());
    EXPECT_TRUE(saveReports->isEmpty());
}

// An offer deleted while it was open elsewhere: the edit and the status are dropped, nothing is
// written for them, and deleting it twice does nothing.
TEST_F(WorkspaceTest, ChangesOfAnOfferNoLongerListedAreDropped) {
    store.put(offersKey(), storedOffersText(2));
    Workspace& work = start();
    const OfferPtr first = work.offers()[0];
    ASSERT_TRUE(work.deleteOffer(first));
    settle();
    const int written = store.writeCount();
    EXPECT_FALSE(test::waitForTask(work.replaceOffer(first, withClient(first, u"Late"_s))));
    EXPECT_FALSE(test::waitForTask(work.setStatus(first, OfferStatus::sent)));
    EXPECT_FALSE(work.deleteOffer(first));
    settle();
    EXPECT_EQ(store.writeCount(), written);
    EXPECT_EQ(numbersOf(work.offers()), QStringList{u"01/05.24"_s});
}

// Someone else saved the offer meanwhile: the workspace asks whose version wins, and the list and
// the store follow the answer; without anyone to ask, both versions are kept.
TEST_F(WorkspaceTest, AColleaguesSaveMeanwhileIsSettledByTheAnswer) {
    using Choice = Workspace::ConflictChoice;
    struct Case {
        std::optional<Choice> answer; // nothing: no question is set
        QStringList listed;
        QStringList numbers;
    } cases[] = {
        {Choice::KeepTheirs, {u"Colleague"_s, u""_s}, {u"02/05.24"_s, u"01/05.24"_s}},
        {Choice::Overwrite, {u"Mine"_s, u""_s}, {u"02/05.24"_s, u"01/05.24"_s}},
        {Choice::SaveMineAsNew, {u"Mine"_s, u"Colleague"_s, u""_s}, {u"03/05.24"_s, u"02/05.24"_s, u"01/05.24"_s}},
        {std::nullopt, {u"Mine"_s, u"Colleague"_s, u""_s}, {u"03/05.24"_s, u"02/05.24"_s, u"01/05.24"_s}},
    };
    for (const Case& c : cases) {
        store.clear();
        store.put(offersKey(), storedOffersText(2));
        store.setChangedBy(u"ana@laptop-ured"_s);
        Workspace& work = start();
        std::optional<Workspace::OfferConflict> asked;
        if (c.answer) {
            work.setConflictQuestion(
                [&asked, answer = *c.answer](Workspace::OfferConflict conflict) -> QCoro::Task<Choice> {
                    asked = conflict;
                    co_return answer;
                });
        }
        const OfferPtr open = work.offers()[0];
        work.editingStarted(open);
        colleagueSaves(store, u"seeded-0"_s, u"Colleague"_s);
        work.editingEnded(open);
        const bool stored = test::waitForTask(work.replaceOffer(open, withClient(open, u"Mine"_s)));

        EXPECT_TRUE(stored);
        if (c.answer) {
            ASSERT_TRUE(asked);
            EXPECT_EQ(asked->changedBy, u"ana@laptop-ured"_s);
            EXPECT_EQ(asked->mine->client, u"Mine"_s);
            ASSERT_TRUE(asked->theirs);
            EXPECT_EQ(asked->theirs->client, u"Colleague"_s);
        }
        EXPECT_EQ(clientsOf(work.offers()), c.listed);
        EXPECT_EQ(numbersOf(work.offers()), c.numbers);
        EXPECT_EQ(storedClients(store), c.listed);
        EXPECT_FALSE(work.hasUnsavedChanges());
        workspace.reset();
    }
}

// A new offer whose number another program took, and an edited offer another program deleted:
// both are stored all the same, the list shows what was stored, and the user is told.
TEST_F(WorkspaceTest, ATakenNumberAndADeletedRowAreSettledAndReported) {
    store.put(offersKey(), storedOffersText(1));
    Workspace& work = start();
    const Offer draft = work.newOffer();
    platform::OfferRow colleagues;
    colleagues.id = u"colleague"_s;
    colleagues.position = -5;
    colleagues.json = "{\"number\":\"02/05.24\"}";
    colleagues.columns.number = u"02/05.24"_s;
    platform::StoreChanges taken;
    taken.offers = {colleagues};
    ASSERT_TRUE(store.apply(taken).ok());
    EXPECT_TRUE(test::waitForTask(work.addOffer(draft)));
    EXPECT_EQ(lastReport(), text::trc("offerRenumbered").arg(u"02/05.24"_s, u"03/05.24"_s));
    EXPECT_EQ(work.offers()[0]->number, u"03/05.24"_s);

    platform::StoreChanges deletion;
    deletion.deletedOffers = {u"seeded-0"_s};
    ASSERT_TRUE(store.apply(deletion).ok());
    const OfferPtr deleted = work.offers()[1];
    EXPECT_TRUE(test::waitForTask(work.replaceOffer(deleted, withClient(deleted, u"Still mine"_s))));
    EXPECT_EQ(lastReport(), text::trc("offerSavedAgainAsNew").arg(u"01/05.24"_s));
    EXPECT_TRUE(storedClients(store).contains(u"Still mine"_s));
}

// Colleagues' saves reach the list when the store announces them; an offer open in an editor and
// a change still to be written here stay as they are.
TEST_F(WorkspaceTest, ColleaguesSavesAreTakenOverAroundWhatIsOpenHere) {
    store.put(offersKey(), storedOffersText(3));
    Workspace& work = start();
    QSignalSpy takenOver(&work, &Workspace::takenOver);
    const OfferPtr open = work.offers()[0];
    work.editingStarted(open);
    colleagueSaves(store, u"seeded-0"_s, u"Colleague on the open one"_s);
    colleagueSaves(store, u"seeded-1"_s, u"Colleague"_s);
    platform::StoreChanges deletion;
    deletion.deletedOffers = {u"seeded-2"_s};
    ASSERT_TRUE(store.apply(deletion).ok());
    store.announce(u"offers"_s);

    ASSERT_TRUE(QTest::qWaitFor([&] { return work.offers().size() == 2; }, 5000));
    EXPECT_EQ(work.offers()[0], open);
    EXPECT_EQ(work.offers()[1]->client, u"Colleague"_s);
    EXPECT_FALSE(takenOver.isEmpty());

    // Closed without saving: the colleague's version of it is taken over now.
    work.editingEnded(open);
    test::waitForTask(work.refresh(u"offers"_s));
    EXPECT_EQ(work.offers()[0]->client, u"Colleague on the open one"_s);

    // The settings are open here: a colleague's settings wait until they are closed.
    work.setSettingsOpen(true);
    store.put(settingsKey(), u"{\"name\":\"Their firm\"}"_s);
    test::waitForTask(work.refresh(QString()));
    EXPECT_TRUE(work.settings().name.isEmpty());
    work.setSettingsOpen(false);
    test::waitForTask(work.refresh(QString()));
    EXPECT_EQ(work.settings().name, u"Their firm"_s);
}

// A failed write stays pending and is reported; the next attempt writes it.
TEST_F(WorkspaceTest, AFailedWriteWaitsAndGoesWithTheNextAttempt) {
    store.put(offersKey(), storedOffersText(2));
    Workspace& work = start();
    store.failWrites(u"database or disk is full"_s);
    EXPECT_FALSE(test::waitForTask(work.addOffer(work.newOffer())));
    EXPECT_EQ(lastReport(), text::trc("saveFailed") + u": database or disk is full"_s);
    EXPECT_TRUE(work.hasUnsavedChanges());
    EXPECT_EQ(work.offers().size(), 3) << "the list keeps what the user saved";

    store.failWrites(QString());
    EXPECT_TRUE(test::waitForTask(work.saveAll()));
    EXPECT_FALSE(work.hasUnsavedChanges());
    EXPECT_EQ(store.offerRows().size(), 3);
}

// While the server does not answer, what the user saved waits and is tried again every few
// seconds without anyone asking; a reading that found the server away goes again once the server
// says it is back.
TEST_F(WorkspaceTest, WhileTheServerIsAwayWhatWaitsIsTriedAgain) {
    store.failReads(u"could not connect to server"_s, platform::StoreProblem::Kind::Unreachable);
    Workspace& work = start();
    EXPECT_TRUE(work.isUnreadable());
    EXPECT_TRUE(work.isServerAway());
    EXPECT_FALSE(test::waitForTask(work.whenLoaded()));
    store.failReads(QString());
    store.announce(QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !work.isLoading() && !work.isUnreadable(); }, 5000));

    store.failWrites(u"server closed the connection unexpectedly"_s, platform::StoreProblem::Kind::Unreachable);
    EXPECT_FALSE(test::waitForTask(work.addOffer(work.newOffer())));
    EXPECT_EQ(lastReport(), text::trc("serverAway"));
    EXPECT_TRUE(work.isServerAway());
    EXPECT_TRUE(work.hasUnsavedChanges());
    store.failWrites(QString());
    // No announcement this time: the workspace's own timer tries again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lastReport() == text::trc("serverBack"); }, 15000));
    EXPECT_FALSE(work.hasUnsavedChanges());
    EXPECT_FALSE(work.isServerAway());
    EXPECT_EQ(store.offerRows().size(), 1);
}

// A store that cannot be read is never written, whatever the user does, until a reading succeeds.
TEST_F(WorkspaceTest, AnUnreadableStoreIsNeverWritten) {
    store.put(offersKey(), storedOffersText(1));
    store.failReads(u"database disk image is malformed"_s);
    Workspace& work = start();
    EXPECT_TRUE(work.isUnreadable());
    EXPECT_FALSE(work.isServerAway());
    EXPECT_TRUE(work.offers().isEmpty());
    EXPECT_FALSE(test::waitForTask(work.whenLoaded()));
    test::waitForTask(work.saveAll());
    settle();
    EXPECT_EQ(store.writeCount(), 0);

    store.failReads(QString());
    work.load();
    EXPECT_TRUE(test::waitForTask(work.whenLoaded()));
    EXPECT_EQ(work.offers().size(), 1);
}

// A photo file is another offer's while any other listed offer names it.
TEST_F(WorkspaceTest, APhotoIsListedElsewhereOnlyByOtherOffers) {
    store.put(offersKey(), uR"([{"number":"02/05.24","previousWorks":["/docs/rad_1_0.jpg"]},{"number":"01/05.24"}])"_s);
    Workspace& work = start();
    const QString photo = u"/docs/rad_1_0.jpg"_s;
    EXPECT_FALSE(work.photoListedElsewhere(photo, work.offers()[0]));
    EXPECT_TRUE(work.photoListedElsewhere(photo, work.offers()[1]));
    EXPECT_TRUE(work.photoListedElsewhere(photo, nullptr));
    EXPECT_FALSE(work.photoListedElsewhere(u"/docs/other.jpg"_s, nullptr));
}

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
