// The home screen: loading (the counts first, then the whole archive), counts in five languages, the flows of new /
// edited / deleted offers and settings, and what reaches the store.

#include "offers/home_page.h"
#include "offers/offer_conflict_dialog.h"

#include "core/catalogue.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_state_store.h"
#include "merivo_app.h"
#include "ui/menu_card.h"
#include "ui/message_bar.h"
#include "ui/navigator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace merivo;
using namespace Qt::StringLiterals;

namespace {

// A stand-in for a screen the home screen opens: it shows what it was given and is closed by the
// test, with or without a result.
template <typename Result> class StandInPage : public ui::ResultPage<Result> {
public:
    using ui::ResultPage<Result>::ResultPage;
};

class HomePageTest : public ::testing::Test {
protected:
    void TearDown() override {
        store.releaseLoads(); // a test that failed early never leaves the storage's worker waiting
        currentAppLanguage = AppLanguage::hr;
    }

    // Builds the root with stand-in screens and waits for the whole load (or not).
    void start(bool waitForLoad = true) {
        HomeScreens screens;
        screens.offerEditor = [this](const Offer& offer, const PriceList&, const CompanySettings&,
                                     const EditorHooks& hooks) {
            editorGot = offer;
            editorHooks = hooks;
            editor = new StandInPage<Offer>;
            return editor.data();
        };
        screens.archive = [this](Workspace& workspace, ArchiveCallbacks callbacks) {
            archiveList = &workspace.offers();
            this->onEdit = std::move(callbacks.onEdit);
            this->onDelete = std::move(callbacks.onDelete);
            archiveCallbacks = std::move(callbacks);
            archive = new ui::Page;
            return archive.data();
        };
        screens.settings = [this](const CompanySettings& settings, const PriceList&, LanguageCallback onLanguage) {
            settingsGot = settings;
            onLanguageChanged = std::move(onLanguage);
            settingsPage = new StandInPage<SettingsResult>;
            return settingsPage.data();
        };
        AppServices services;
        services.store = &store;
        services.clock = &clock;
        app = std::make_unique<MerivoApp>(services, [screens](ui::Navigator&) { return screens; });
        app->resize(1000, 700);
        app->show();
        // The back key is a shortcut of the window, heard only once the window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
        if (waitForLoad) {
            ASSERT_TRUE(QTest::qWaitFor([this] { return !home().isLoading(); }, 5000));
        }
    }

    HomePage& home() { return app->home(); }
    ui::MenuCard* card(const char* name) { return cards().value(QString::fromUtf8(name)); }
    QMap<QString, ui::MenuCard*> cards() {
        const auto found = home().findChildren<ui::MenuCard*>();
        QMap<QString, ui::MenuCard*> byRole;
        // new offer, archive, price list — in the order they stand on the screen
        const char* names[] = {"new", "archive", "prices"};
        for (int i = 0; i < found.size() && i < 3; ++i)
            byRole.insert(QString::fromUtf8(names[i]), found[i]);
        return byRole;
    }
    void waitForWrites(int count) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return store.writeCount() >= count; }, 5000));
    }
    // Lets the screens act on what is queued, waits until the storage worker has done what it was
    // given, then lets the screens take its answers: after this, a write that was going to happen has.
    void settle() {
        QCoreApplication::processEvents();
        home().waitForStorage();
        QCoreApplication::processEvents();
    }
    QJsonArray storedOffers() { return QJsonDocument::fromJson(store.value(offersKey())->toUtf8()).array(); }

    test::FakeStateStore store;
    test::FakeClock clock;
    std::unique_ptr<MerivoApp> app;
    QPointer<StandInPage<Offer>> editor;
    QPointer<ui::Page> archive;
    QPointer<StandInPage<SettingsResult>> settingsPage;
    Offer editorGot;
    EditorHooks editorHooks;
    CompanySettings settingsGot;
    const OfferList* archiveList = nullptr;
    OfferCallback onEdit, onDelete;
    ArchiveCallbacks archiveCallbacks;
    LanguageCallback onLanguageChanged;
};

QString storedOffersText(int count, const char* month = "05.24") {
    QJsonArray offers;
    for (int i = count; i >= 1; --i) {
        QJsonObject offer;
        offer.insert(QStringLiteral("number"),
                     QStringLiteral("%1/%2").arg(i, 2, 10, QLatin1Char('0')).arg(QString::fromUtf8(month)));
        offers.append(offer);
    }
    return QString::fromUtf8(QJsonDocument(offers).toJson(QJsonDocument::Compact));
}

} // namespace

TEST_F(HomePageTest, FirstRunShowsZeroCountsInCroatianAndWritesNothing) {
    start();
    EXPECT_EQ(card("archive")->subtitle(), QStringLiteral("0 sačuvanih ponuda"));
    EXPECT_EQ(card("prices")->subtitle(), QStringLiteral("0 stavki – dodaj svoje cijene"));
    EXPECT_EQ(card("new")->title(), QStringLiteral("Nova ponuda"));
    EXPECT_EQ(card("new")->accessibleName(), QStringLiteral("Nova ponuda"));
    EXPECT_EQ(home().title(), QStringLiteral("Merivo"));
    settle();
    EXPECT_TRUE(store.isEmpty());
    EXPECT_EQ(store.writeCount(), 0);
}

TEST_F(HomePageTest, CountsFollowTheStoredLanguage) {
    struct Case {
        const char* code;
        const char* offers;
        const char* prices;
        const char* busy; // what a screen reader hears for the busy bars
        const char* undo; // Qt's own menu of a field, from the system's translations of Qt
    } cases[] = {
        {"hr", "3 sačuvane ponude", "2 stavke – dodaj svoje cijene", "Učitavanje", "&Poništi"},
        {"en", "3 saved offers", "2 items – add your prices", "Loading", "&Undo"},
        {"de", "3 gespeicherte Angebote", "2 Positionen – eigene Preise hinzufügen", "Wird geladen", "&Rückgängig"},
        {"it", "3 offerte salvate", "2 voci – aggiungi i tuoi prezzi", "Caricamento", "Ann&ulla"},
        {"sl", "3 shranjene ponudbe", "2 postavki – dodajte svoje cene", "Nalaganje", "&Razveljavi"},
    };
    for (const Case& c : cases) {
        store.put(offersKey(), storedOffersText(3));
        store.put(settingsKey(), QStringLiteral("{\"language\":\"%1\"}").arg(QString::fromUtf8(c.code)));
        store.put(pricesKey(), QStringLiteral("[{\"name\":\"A\"},{\"name\":\"B\"}]"));
        start();
        EXPECT_EQ(card("archive")->subtitle().toStdString(), c.offers);
        EXPECT_EQ(card("prices")->subtitle().toStdString(), c.prices);
        EXPECT_EQ(card("new")->title(), text::trc("newOffer"));
        EXPECT_EQ(languageCode(currentAppLanguage).toStdString(), c.code);
        const QList<QProgressBar*> busyBars = home().findChildren<QProgressBar*>();
        EXPECT_EQ(busyBars.size(), 2);
        for (const QProgressBar* bar : busyBars)
            EXPECT_EQ(bar->accessibleName().toStdString(), c.busy);
        EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Undo").toStdString(), c.undo);
        app.reset();
        currentAppLanguage = AppLanguage::hr;
    }
}

// The counts stand before the whole archive has been read; a choice made meanwhile waits for it,
// so it works on everything stored, and only one choice waits.
TEST_F(HomePageTest, CountsComeFirstAndAChoiceMadeMeanwhileWaitsForTheWholeArchive) {
    store.put(offersKey(), QStringLiteral(R"([{"number":"03/05.24","status":"sent"},{"number":"02/05.24"},)"
                                          R"({"number":"01/05.24","status":"declined"}])"));
    store.put(settingsKey(), QStringLiteral(R"({"language":"en"})"));
    store.put(pricesKey(), QStringLiteral(R"([{"name":"Fuga"},{"name":5},{"name":"Ljepilo"}])"));
    store.holdLoads();
    start(false);
    ASSERT_TRUE(QTest::qWaitFor([this] { return card("archive") && card("archive")->isVisible(); }, 5000));
    EXPECT_TRUE(home().isLoading());
    EXPECT_EQ(card("archive")->subtitle(), QStringLiteral("3 saved offers"));
    EXPECT_EQ(card("archive")->note(), QStringLiteral("open: 2"));
    EXPECT_EQ(card("prices")->subtitle(),
              QStringLiteral("2 items – add your prices")); // the damaged one is not counted
    EXPECT_EQ(card("new")->title(), QStringLiteral("New offer"));

    card("new")->click();
    card("archive")->click(); // dropped: one choice already waits
    // A choice that did not wait would have opened its screen within the click.
    QCoreApplication::processEvents();
    EXPECT_FALSE(editor);
    EXPECT_FALSE(archive);
    store.releaseLoads();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !editor.isNull(); }, 5000));
    EXPECT_FALSE(home().isLoading());
    EXPECT_EQ(editorGot.number, QStringLiteral("04/05.24"));
    editor->finishWith(editorGot);
    waitForWrites(2); // the damaged price entry set aside, then the new offer
    EXPECT_FALSE(archive);
    EXPECT_EQ(storedOffers().size(), 4);
    EXPECT_EQ(card("archive")->subtitle(), QStringLiteral("4 saved offers"));
}

TEST_F(HomePageTest, AChoiceMadeBeforeTheStoreTurnsOutUnreadableIsDropped) {
    store.put(offersKey(), storedOffersText(2));
    store.holdLoads();
    start(false);
    ASSERT_TRUE(QTest::qWaitFor([this] { return card("new") && card("new")->isVisible(); }, 5000));
    card("new")->click();
    store.failReads(QStringLiteral("database disk image is malformed"));
    store.releaseLoads();
    ASSERT_TRUE(QTest::qWaitFor([this] { return home().isUnreadable(); }, 5000));
    settle();
    EXPECT_FALSE(editor);
    EXPECT_EQ(store.writeCount(), 0);
}

TEST_F(HomePageTest, NewOfferLeftWithoutSavingChangesNothingAndKeepsTheNumber) {
    store.put(offersKey(), storedOffersText(2));
    start();
    card("new")->click();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editorGot.number, QStringLiteral("03/05.24"));
    EXPECT_EQ(editorGot.date, QStringLiteral("31.05.2024."));
    EXPECT_EQ(editorGot.time, QStringLiteral("23:59"));
    EXPECT_EQ(editorGot.vatPercent, 25);
    EXPECT_EQ(editorGot.currency, QStringLiteral("EUR"));
    QTest::keyClick(editor, Qt::Key_Escape); // the back action
    settle();
    EXPECT_FALSE(editor && editor->isVisible());
    EXPECT_EQ(home().offers().size(), 2);
    EXPECT_EQ(store.writeCount(), 0);

    card("new")->click();
    EXPECT_EQ(editorGot.number, QStringLiteral("03/05.24"));
}

TEST_F(HomePageTest, SavedNewOfferHeadsTheListAndTheStore) {
    store.put(offersKey(), storedOffersText(2));
    start();
    card("new")->click();
    Offer saved = editorGot;
    saved.client = QStringLiteral("Marko");
    editor->finishWith(saved);
    waitForWrites(1);
    ASSERT_EQ(home().offers().size(), 3);
    EXPECT_EQ(home().offers().front()->client, QStringLiteral("Marko"));
    const QJsonArray stored = storedOffers();
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored[0].toObject().value(QStringLiteral("number")).toString(), QStringLiteral("03/05.24"));
    // Only the new offer's row is written: nothing else changed.
    const platform::StoreChanges written = store.appliedChanges().constFirst();
    ASSERT_EQ(written.offers.size(), 1);
    EXPECT_EQ(written.offers[0].revision, 0);
    EXPECT_LT(written.offers[0].position, store.offerRows()[1].position);
    EXPECT_TRUE(written.deletedOffers.isEmpty());
    EXPECT_FALSE(written.settings || written.prices);
    EXPECT_EQ(card("archive")->subtitle(), QStringLiteral("3 sačuvane ponude"));
}

TEST_F(HomePageTest, EditedOfferKeepsItsPlaceAndDeletedOneLeaves) {
    store.put(offersKey(), storedOffersText(4));
    start();
    card("archive")->click();
    ASSERT_TRUE(archive);
    ASSERT_EQ(archiveList, &home().offers());
    const OfferPtr third = home().offers()[2];

    QCoro::Task<> editing = onEdit(third);
    ASSERT_TRUE(editor);
    Offer changed = editorGot;
    changed.client = QStringLiteral("Novi klijent");
    editor->finishWith(changed);
    waitForWrites(1);
    EXPECT_EQ(home().offers()[2]->client, QStringLiteral("Novi klijent"));
    EXPECT_EQ(storedOffers()[2].toObject().value(QStringLiteral("client")).toString(), QStringLiteral("Novi klijent"));

    QCoro::Task<> deleting = onDelete(home().offers()[0]);
    waitForWrites(2);
    EXPECT_EQ(storedOffers().size(), 3);
    archive->goBack();
    settle();
    EXPECT_EQ(card("archive")->subtitle(), QStringLiteral("3 sačuvane ponude"));
}

TEST_F(HomePageTest, EditedOfferThatWasDeletedMeanwhileIsDropped) {
    store.put(offersKey(), storedOffersText(2));
    start();
    card("archive")->click();
    const OfferPtr first = home().offers()[0];
    QCoro::Task<> editing = onEdit(first);
    QCoro::Task<> deleting = onDelete(first);
    waitForWrites(1);
    editor->finishWith(editorGot);
    settle();
    EXPECT_EQ(home().offers().size(), 1);
    EXPECT_EQ(store.writeCount(), 1);
}

TEST_F(HomePageTest, SettingsResultReplacesSettingsAndPricesAndIsStored) {
    start();
    card("prices")->click();
    ASSERT_TRUE(settingsPage);
    SettingsResult result;
    result.settings.name = QStringLiteral("Firma");
    result.settings.language = AppLanguage::en;
    result.prices = {PriceItem{QStringLiteral("Fuga"), {}, {}, 1, 4, {}, {}}};
    settingsPage->finishWith(result);
    waitForWrites(1);
    EXPECT_EQ(home().settings().name, QStringLiteral("Firma"));
    EXPECT_EQ(home().prices().size(), 1);
    EXPECT_TRUE(store.value(settingsKey())->contains(QStringLiteral("\"language\":\"en\"")));
    // The home screen redraws once the write has completed.
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return card("prices")->subtitle() == QStringLiteral("1 stavka – dodaj svoje cijene"); }, 5000))
        << card("prices")->subtitle().toStdString();

    // The gear button opens the same screen; leaving it by back writes nothing.
    QList<QToolButton*> buttons = home().findChildren<QToolButton*>();
    const auto it = std::find_if(buttons.begin(), buttons.end(),
                                 [](QToolButton* b) { return b->accessibleName() == QStringLiteral("Postavke"); });
    ASSERT_NE(it, buttons.end());
    (*it)->click();
    ASSERT_TRUE(settingsPage);
    EXPECT_EQ(settingsGot.name, QStringLiteral("Firma"));
    settingsPage->goBack();
    settle();
    EXPECT_EQ(store.writeCount(), 1);
}

TEST_F(HomePageTest, ChangingTheLanguageRedrawsAndKeepsTheState) {
    store.put(offersKey(), storedOffersText(1));
    start();
    card("prices")->click();
    onLanguageChanged(AppLanguage::en);
    EXPECT_EQ(currentAppLanguage, AppLanguage::en);
    EXPECT_EQ(app->language(), AppLanguage::en);
    EXPECT_EQ(card("archive")->subtitle(), QStringLiteral("1 saved offer"));
    EXPECT_EQ(card("new")->title(), QStringLiteral("New offer"));
    settingsPage->goBack();
    settle();
    EXPECT_EQ(home().offers().size(), 1);
    EXPECT_EQ(store.writeCount(), 0);
}

// Damaged values are set aside once and reported, in the earlier one-text-per-key layout (which is
// then written back as rows) as in rows of their own.
TEST_F(HomePageTest, DamagedStoredValuesAreReportedOnceAndKept) {
    const QString offers = QStringLiteral(R"([{"number":"01/05.24"},{"number":2},{"number":"03/05.24"}])");
    for (const bool earlierLayout : {true, false}) {
        store.clear();
        if (earlierLayout) {
            store.putLegacy({offers, std::nullopt, QStringLiteral("not json")});
        } else {
            store.put(offersKey(), offers);
            store.put(pricesKey(), QStringLiteral(R"([{"name":"Fuga"},{"name":5}])"));
        }
        start();
        EXPECT_EQ(home().offers().size(), 2);
        EXPECT_EQ(store.setAsideEntries().size(), 2);
        EXPECT_TRUE(home().messageBar()->isVisible());
        EXPECT_EQ(home().messageBar()->text(), QStringLiteral("2 ") + text::trc("entriesSetAside"));
        ASSERT_EQ(store.writeCount(), 1);
        const QStringList numbers = {QStringLiteral("01/05.24"), QStringLiteral("03/05.24")};
        const QJsonArray stored = storedOffers();
        ASSERT_EQ(stored.size(), 2) << earlierLayout;
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(stored[i].toObject().value(QStringLiteral("number")).toString(), numbers[i]);
        app.reset();
    }
}

TEST_F(HomePageTest, FailedSaveIsReportedAndTheNextChangeSavesEverything) {
    start();
    store.failWrites(QStringLiteral("disk is full"));
    card("new")->click();
    editor->finishWith(editorGot);
    ASSERT_TRUE(QTest::qWaitFor([this] { return home().messageBar()->isVisible(); }, 5000));
    EXPECT_EQ(home().messageBar()->text(), text::trc("saveFailed") + QStringLiteral(": disk is full"));
    EXPECT_EQ(home().offers().size(), 1);

    store.failWrites(QString());
    card("new")->click();
    editor->finishWith(editorGot);
    waitForWrites(1);
    EXPECT_EQ(storedOffers().size(), 2);
}

TEST_F(HomePageTest, AFailedSaveIsShownOnTheScreenOnTopAndStaysPending) {
    store.put(offersKey(), storedOffersText(2));
    start();
    card("archive")->click();
    ASSERT_TRUE(archive);
    store.failWrites(QStringLiteral("database or disk is full"));
    QCoro::Task<> deleting = onDelete(home().offers()[0]);
    ASSERT_TRUE(QTest::qWaitFor([this] { return archive->messageBar()->isVisible(); }, 5000));
    EXPECT_EQ(archive->messageBar()->text(), text::trc("saveFailed") + QStringLiteral(": database or disk is full"));
    EXPECT_TRUE(home().hasUnsavedChanges());

    // Writing what is pending is tried again; once the disk has room, everything is stored.
    store.failWrites(QString());
    QCoro::Task<bool> retrying = home()._saveAll();
    waitForWrites(1);
    EXPECT_EQ(storedOffers().size(), 1);
    EXPECT_FALSE(home().hasUnsavedChanges());
}

TEST_F(HomePageTest, UnreadableStoreIsNeverOverwrittenAndCanBeReadAgain) {
    store.put(offersKey(), storedOffersText(1));
    store.failReads(QStringLiteral("database disk image is malformed"));
    start();
    EXPECT_TRUE(home().isUnreadable());
    auto* text = home().findChild<QLabel*>(QStringLiteral("storeUnreadable"));
    ASSERT_TRUE(text && text->isVisible());
    EXPECT_TRUE(
        text->text().startsWith(text::trc("storeUnreadable") + QStringLiteral(": database disk image is malformed")));
    EXPECT_FALSE(card("new")->isVisible());
    EXPECT_TRUE(home().offers().isEmpty());
    QCoro::Task<bool> saving = home()._saveAll();
    settle();
    EXPECT_EQ(store.writeCount(), 0);

    store.failReads(QString());
    auto* tryAgain = home().findChild<QPushButton*>(QStringLiteral("tryAgain"));
    ASSERT_TRUE(tryAgain);
    EXPECT_EQ(tryAgain->accessibleName(), text::trc("tryAgain"));
    tryAgain->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !home().isLoading() && !home().isUnreadable(); }, 5000));
    EXPECT_EQ(home().offers().size(), 1);
    EXPECT_TRUE(card("new")->isVisible());
}

TEST_F(HomePageTest, ADuplicateIsANewNumberedOfferStoredOnlyWhenSaved) {
    store.put(offersKey(),
              QStringLiteral(R"([{"number":"02/05.24","client":"Ana","date":"02.05.2024.","status":"accepted",)"
                             R"("items":[{"description":"Fasada"}],"previousWorks":["/docs/rad_1_0.jpg"]},)"
                             R"({"number":"01/05.24","client":"Ivo"}])"));
    start();
    card("archive")->click();
    const OfferPtr source = home().offers()[0];

    // From the archive's card menu: the editor gets the copy, the list stays as it was.
    QCoro::Task<> duplicating = archiveCallbacks.onDuplicate(source);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editorGot.number, QStringLiteral("03/05.24"));
    EXPECT_EQ(editorGot.date, QStringLiteral("31.05.2024."));
    EXPECT_EQ(editorGot.time, QStringLiteral("23:59"));
    EXPECT_EQ(editorGot.status, OfferStatus::draft);
    EXPECT_EQ(editorGot.client, QStringLiteral("Ana"));
    ASSERT_EQ(editorGot.items.size(), 1);
    // The photos are the source's files until the duplicate is saved.
    EXPECT_EQ(editorHooks.borrowedPhotos, QStringList({QStringLiteral("/docs/rad_1_0.jpg")}));
    // Another stored offer lists that file: saving the duplicate without it must not delete it.
    ASSERT_TRUE(editorHooks.photoInUseElsewhere);
    EXPECT_TRUE(editorHooks.photoInUseElsewhere(QStringLiteral("/docs/rad_1_0.jpg")));
    EXPECT_EQ(home().offers().size(), 2);
    QTest::keyClick(editor, Qt::Key_Escape);
    settle();
    EXPECT_EQ(home().offers().size(), 2);
    EXPECT_EQ(store.writeCount(), 0);

    // From an editor's title bar, and saved this time: it heads the list and the store.
    // The source's own editor: only other offers count, its own listing does not.
    QCoro::Task<> editingSource = onEdit(source);
    ASSERT_TRUE(editorHooks.photoInUseElsewhere);
    EXPECT_FALSE(editorHooks.photoInUseElsewhere(QStringLiteral("/docs/rad_1_0.jpg")));
    QTest::keyClick(editor, Qt::Key_Escape);
    settle();

    QCoro::Task<> editing = onEdit(home().offers()[1]);
    ASSERT_TRUE(editorHooks.duplicate);
    Offer working = editorGot;
    working.note = QStringLiteral("typed, not saved");
    editorHooks.duplicate(working);
    EXPECT_EQ(editorGot.number, QStringLiteral("03/05.24"));
    EXPECT_EQ(editorGot.note, QStringLiteral("typed, not saved"));
    EXPECT_TRUE(editorHooks.borrowedPhotos.isEmpty());
    editor->finishWith(editorGot);
    waitForWrites(1);
    ASSERT_EQ(home().offers().size(), 3);
    EXPECT_EQ(home().offers()[0]->number, QStringLiteral("03/05.24"));
    EXPECT_EQ(home().offers()[1], source);
    EXPECT_EQ(storedOffers()[0].toObject().value(QStringLiteral("client")).toString(), QStringLiteral("Ivo"));
}

TEST_F(HomePageTest, AStatusChosenInTheArchiveIsStoredAndTheOpenOffersCounted) {
    store.put(offersKey(), QStringLiteral(R"([{"number":"03/05.24","status":"sent"},{"number":"02/05.24"},)"
                                          R"({"number":"01/05.24","status":"declined"}])"));
    start();
    EXPECT_EQ(card("archive")->note(), QStringLiteral("otvorene: 2"));
    EXPECT_TRUE(card("archive")->accessibleDescription().endsWith(QStringLiteral("otvorene: 2")));
    card("archive")->click();
    const OfferPtr second = home().offers()[1];
    QCoro::Task<> marking = archiveCallbacks.onStatusChosen(second, OfferStatus::accepted);
    waitForWrites(1);
    EXPECT_EQ(home().offers()[1]->number, QStringLiteral("02/05.24"));
    EXPECT_EQ(home().offers()[1]->status, OfferStatus::accepted);
    EXPECT_EQ(second->status, OfferStatus::draft); // offers in the list are replaced, never changed
    EXPECT_EQ(storedOffers()[1].toObject().value(QStringLiteral("status")).toString(), QStringLiteral("accepted"));
    EXPECT_EQ(storedOffers()[2].toObject().value(QStringLiteral("status")).toString(), QStringLiteral("declined"));
    archive->goBack();
    settle();
    EXPECT_EQ(card("archive")->note(), QStringLiteral("otvorene: 1"));
}

namespace {

// A colleague's save of the stored row `id`: the client changes and the revision goes up by one.
void colleagueSaves(test::FakeStateStore& store, const QString& id, const QString& client) {
    platform::OfferRow row;
    for (const platform::OfferRow& each : store.offerRows()) {
        if (each.id == id)
            row = each;
    }
    QJsonObject offer = QJsonDocument::fromJson(row.json).object();
    offer.insert(QStringLiteral("client"), client);
    row.json = QJsonDocument(offer).toJson(QJsonDocument::Compact);
    platform::StoreChanges changes;
    changes.offers = {row};
    ASSERT_TRUE(store.apply(changes).ok());
}

QStringList storedClients(test::FakeStateStore& store) {
    QStringList clients;
    for (const platform::OfferRow& row : store.offerRows())
        clients.append(QJsonDocument::fromJson(row.json).object().value(u"client").toString());
    return clients;
}

} // namespace

// Someone else saved the offer while it was open here: nothing is written until the user has
// chosen whose version wins, and the list and the store then follow the choice.
TEST_F(HomePageTest, AnOfferSavedByAColleagueMeanwhileWaitsForTheUsersChoice) {
    using Choice = StateStorage::ConflictChoice;
    struct Case {
        Choice choice;
        QStringList listed;  // the clients in the list, newest first
        QStringList numbers; // and their numbers
    } cases[] = {
        {Choice::KeepTheirs, {u"Colleague"_s, u""_s}, {u"02/05.24"_s, u"01/05.24"_s}},
        {Choice::Overwrite, {u"Mine"_s, u""_s}, {u"02/05.24"_s, u"01/05.24"_s}},
        {Choice::SaveMineAsNew, {u"Mine"_s, u"Colleague"_s, u""_s}, {u"03/05.24"_s, u"02/05.24"_s, u"01/05.24"_s}},
    };
    for (const Case& c : cases) {
        store.clear();
        store.put(offersKey(), storedOffersText(2));
        store.setChangedBy(QStringLiteral("ana@laptop-ured"));
        start();
        card("archive")->click();
        QCoro::Task<> editing = onEdit(home().offers()[0]);
        colleagueSaves(store, QStringLiteral("seeded-0"), QStringLiteral("Colleague"));
        Offer mine = editorGot;
        mine.client = QStringLiteral("Mine");
        editor->finishSaved(mine);

        OfferConflictDialog* dialog = nullptr;
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return (dialog = app->findChild<OfferConflictDialog*>()) != nullptr; }, 5000));
        EXPECT_FALSE(archive->messageBar()->isVisible()) << "the save is not done while the question waits";
        EXPECT_TRUE(dialog->findChild<QLabel*>(QStringLiteral("dialogContent"))->text().contains(u"ana@laptop-ured"));
        EXPECT_TRUE(home().hasUnsavedChanges());
        dialog->button(c.choice)->click();

        ASSERT_TRUE(QTest::qWaitFor([&] { return !home().hasUnsavedChanges(); }, 5000));
        // The list follows the outcome once it has come back from the storage's worker.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return home().offers().size() == c.numbers.size() && home().offers()[0]->number == c.numbers[0]; },
            5000));
        QStringList listed, numbers;
        for (const OfferPtr& offer : home().offers()) {
            listed.append(offer->client);
            numbers.append(offer->number);
        }
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(numbers, c.numbers);
        EXPECT_EQ(storedClients(store), c.listed);
        app.reset();
    }
}

// Deleted by someone else while open here: saving brings it back as a new offer, and says so.
TEST_F(HomePageTest, AnOfferDeletedMeanwhileComesBackAsANewOfferWithAMessage) {
    store.put(offersKey(), storedOffersText(2));
    start();
    card("archive")->click();
    QCoro::Task<> editing = onEdit(home().offers()[1]);
    platform::StoreChanges deletion;
    deletion.deletedOffers = {QStringLiteral("seeded-1")};
    ASSERT_TRUE(store.apply(deletion).ok());
    editor->finishWith(editorGot);

    ASSERT_TRUE(QTest::qWaitFor([this] { return archive->messageBar()->isVisible(); }, 5000));
    EXPECT_EQ(archive->messageBar()->text(), text::trc("offerSavedAgainAsNew").arg(u"01/05.24"_s));
    EXPECT_FALSE(home().hasUnsavedChanges());
    const QList<platform::OfferRow> rows = store.offerRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_NE(rows[1].id, QStringLiteral("seeded-1"));
    EXPECT_EQ(rows[1].columns.number, QStringLiteral("01/05.24"));
}

// A number another program took after the editor opened: the offer is stored under the next
// free one, the list shows it, and the user is told.
TEST_F(HomePageTest, ANewOfferWhoseNumberWasTakenGetsTheNextFreeOneAndTheUserIsTold) {
    store.put(offersKey(), storedOffersText(1));
    clock.set(QDateTime(QDate(2024, 5, 20), QTime(10, 0)));
    start();
    card("new")->click();
    ASSERT_EQ(editorGot.number, QStringLiteral("02/05.24"));
    platform::OfferRow colleagues;
    colleagues.id = QStringLiteral("colleague");
    colleagues.position = -5;
    colleagues.json = "{\"number\":\"02/05.24\"}";
    colleagues.columns.number = QStringLiteral("02/05.24");
    platform::StoreChanges changes;
    changes.offers = {colleagues};
    ASSERT_TRUE(store.apply(changes).ok());
    editor->finishWith(editorGot);

    ASSERT_TRUE(QTest::qWaitFor([this] { return home().messageBar()->isVisible(); }, 5000));
    EXPECT_EQ(home().messageBar()->text(), text::trc("offerRenumbered").arg(u"02/05.24"_s, u"03/05.24"_s));
    EXPECT_EQ(home().offers()[0]->number, QStringLiteral("03/05.24"));
    QStringList stored;
    for (const platform::OfferRow& row : store.offerRows())
        stored.append(row.columns.number);
    EXPECT_EQ(stored, (QStringList{u"02/05.24"_s, u"03/05.24"_s, u"01/05.24"_s}));
}

// A colleague's saves reach the list and the counts; the offer open in the editor stays as the
// editor got it until the user is done with it.
TEST_F(HomePageTest, AColleaguesSavesShowWithoutDisturbingTheOpenEditor) {
    store.put(offersKey(), storedOffersText(2));
    start();
    card("archive")->click();
    const OfferPtr open = home().offers()[0];
    QCoro::Task<> editing = onEdit(open);
    colleagueSaves(store, QStringLiteral("seeded-0"), QStringLiteral("Colleague on the open one"));
    colleagueSaves(store, QStringLiteral("seeded-1"), QStringLiteral("Colleague"));
    platform::OfferRow added;
    added.id = QStringLiteral("colleague");
    added.position = -1;
    added.json = "{\"number\":\"03/05.24\",\"status\":\"sent\"}";
    added.columns.number = QStringLiteral("03/05.24");
    platform::StoreChanges changes;
    changes.offers = {added};
    ASSERT_TRUE(store.apply(changes).ok());
    store.announce(QStringLiteral("offers"));

    ASSERT_TRUE(QTest::qWaitFor([this] { return home().offers().size() == 3; }, 5000));
    EXPECT_EQ(home().offers()[0]->number, QStringLiteral("03/05.24"));
    EXPECT_EQ(home().offers()[1], open);
    EXPECT_EQ(home().offers()[2]->client, QStringLiteral("Colleague"));
    EXPECT_TRUE(editor) << "the editor is still open";
    EXPECT_EQ(card("archive")->subtitle(), QStringLiteral("3 sačuvane ponude"));

    // Left without saving: the colleague's version of it shows then.
    editor->goBack();
    ASSERT_TRUE(QTest::qWaitFor([this] { return home().offers()[1]->client == u"Colleague on the open one"_s; }, 5000));
}

// The shared server stops answering: the screen on top says so and keeps what was saved; once the
// server is back (its listener says so), what waited is written and the screen says that too.
TEST_F(HomePageTest, WhileTheServerIsAwayChangesWaitAndGoOnceItIsBack) {
    store.failReads(QStringLiteral("could not connect to server"), platform::StoreProblem::Kind::Unreachable);
    start();
    EXPECT_TRUE(home().isUnreadable());
    EXPECT_TRUE(home()
                    .findChild<QLabel*>(QStringLiteral("storeUnreadable"))
                    ->text()
                    .startsWith(text::trc("serverAwayAtStart")));
    store.failReads(QString());
    store.announce(QString());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !home().isLoading() && !home().isUnreadable(); }, 5000));

    store.failWrites(QStringLiteral("server closed the connection unexpectedly"),
                     platform::StoreProblem::Kind::Unreachable);
    card("new")->click();
    Offer typed = editorGot;
    typed.client = QStringLiteral("Typed while the server was away");
    editor->finishWith(typed);
    ASSERT_TRUE(QTest::qWaitFor([this] { return home().messageBar()->isVisible(); }, 5000));
    EXPECT_EQ(home().messageBar()->text(), text::trc("serverAway"));
    EXPECT_EQ(home().offers()[0]->client, typed.client);
    EXPECT_TRUE(home().hasUnsavedChanges());
    EXPECT_TRUE(store.isEmpty());

    store.failWrites(QString());
    store.announce(QString());
    ASSERT_TRUE(QTest::qWaitFor([this] { return home().messageBar()->text() == text::trc("serverBack"); }, 5000));
    EXPECT_FALSE(home().hasUnsavedChanges());
    EXPECT_EQ(storedOffers()[0].toObject().value(QStringLiteral("client")).toString(), typed.client);
}
