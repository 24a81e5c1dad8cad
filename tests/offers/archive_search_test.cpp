// Finding offers in the archive: the search over an offer's texts with diacritics, several words,
// numbers and item descriptions; the month, year and status filters with it; the count and the
// "nothing found" line; the keyboard's ways in and out; and the card menu's duplicate and status.

#include "offers/archive_page.h"

#include "screen_harness.h"

#include "core/catalogue.h"
#include "offers/archive_model.h"
#include "offers/archive_search_bar.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>

#include <gtest/gtest.h>

using namespace merivo;
using namespace merivo::test;

namespace {

// Builds a small archive from fixed samples and drives a real archive page over it, as a user
// would with keys, clicks and filter boxes. Each test calls open(), which waits until the search
// is ready, then changes the query or a filter and compares the numbers read from the list's model
// with the expected ones. The page and the fixture share one list of offers: the menu callbacks
// change that list, and the page is expected to show the change. Queries need a further wait after
// typing, while the filters are read back at once.
struct Sample {
    const char* number;
    const char* date;
    OfferStatus status;
    const char* client;
    const char* object;
    const char* place;
    const char* address;
    const char* email;
    const char* phone;
    const char* note;
    // Does not own its strings: the braces in `samples` create an array that lives as long as
    // `samples` itself. Assigning a temporary list here later would leave it dangling.
    std::initializer_list<const char*> items;
};

// A small archive, newest first, whose texts each hold something only one search should find.
const Sample samples[] = {
    {"02/05.24",
     "15.05.2024.",
     OfferStatus::sent,
     "Đakovića d.o.o.",
     "Ured",
     "Zagreb",
     "Ilica 5, Zagreb",
     "ured@dakovic.hr",
     "091 555 1234",
     "Hitno",
     {"Bojanje zidova"}},
    {"01/05.24",
     "02.05.2024.",
     OfferStatus::draft,
     "Ana Čebašek",
     "Kuća na moru",
     "Split",
     "",
     "",
     "",
     "",
     {"Keramičke pločice"}},
    {"07/04.24",
     "20.04.2024.",
     OfferStatus::accepted,
     "Ivan Horvat",
     "Kuća Horvat",
     "Zadar",
     "",
     "",
     "",
     "",
     {"Fasada", "Keramičke pločice"}},
    {"03/12.23",
     "05.12.2023.",
     OfferStatus::declined,
     "Marko Marić",
     "Stan",
     "Rijeka",
     "",
     "",
     "",
     "Ključ kod susjeda",
     {}},
};

// Texts go through fromUtf8 because the samples hold letters such as Đ and Č. The result is shared
// and const, so a test that wants a changed offer has to copy it and put the copy in the list.
OfferPtr makeOffer(const Sample& sample) {
    Offer offer;
    offer.number = QString::fromUtf8(sample.number);
    offer.date = QString::fromUtf8(sample.date);
    offer.time = QStringLiteral("10:00");
    offer.status = sample.status;
    offer.client = QString::fromUtf8(sample.client);
    offer.object = QString::fromUtf8(sample.object);
    offer.place = QString::fromUtf8(sample.place);
    offer.clientAddress = QString::fromUtf8(sample.address);
    offer.clientEmail = QString::fromUtf8(sample.email);
    offer.clientPhone = QString::fromUtf8(sample.phone);
    offer.note = QString::fromUtf8(sample.note);
    for (const char* description : sample.items) {
        OfferItem item;
        item.description = QString::fromUtf8(description);
        offer.items.append(item);
    }
    return std::make_shared<const Offer>(offer);
}

// Gives expected values the same type as shown(), so a comparison checks order as well as content.
QStringList numbers(std::initializer_list<const char*> texts) {
    QStringList result;
    for (const char* text : texts)
        result.append(QString::fromUtf8(text));
    return result;
}

class ArchiveSearchTest : public ::testing::Test {
protected:
    // Declared before the harness, so English is set before any screen is made and stays set until
    // the harness is gone. The literal texts in the tests depend on it.
    LanguageScope language{AppLanguage::en};

    // Runs for each test on a new fixture, so an offer duplicated or changed in one test does not
    // reach the next. Appending keeps the samples' order, newest first.
    void SetUp() override {
        for (const Sample& sample : samples)
            offers.append(makeOffer(sample));
    }

    // Uses EXPECT for the wait, since ASSERT cannot be used in a function that returns a value. If
    // the search is not ready within five seconds, the test is marked failed but still gets its
    // page.
    ArchivePage* open() {
        ArchiveCallbacks callbacks;
        callbacks.onEdit = [](OfferPtr) -> QCoro::Task<> { co_return; };
        callbacks.onDelete = [](OfferPtr) -> QCoro::Task<> { co_return; };
        callbacks.onDuplicate = [this](OfferPtr offer) -> QCoro::Task<> {
            // As the home screen does once the duplicate is saved: it heads the list.
            Offer copy = *offer;
            // The next number after 01 and 02 of May. The client is kept from the source, so a
            // search for the client finds both offers.
            copy.number = QStringLiteral("03/05.24");
            copy.status = OfferStatus::draft;
            offers.prepend(std::make_shared<const Offer>(copy));
            co_return;
        };
        callbacks.onStatusChosen = [this](OfferPtr offer, OfferStatus status) -> QCoro::Task<> {
            // Records the number and status before the list changes, so a test can check what the
            // menu passed on.
            chosen.append({offer->number, status});
            auto changed = std::make_shared<Offer>(*offer);
            changed->status = status;
            // indexOf compares pointers, so the page must hand back the very pointer the list
            // holds. An equal copy would give -1, which is no valid index.
            offers[offers.indexOf(offer)] = changed;
            co_return;
        };
        auto* page = new ArchivePage(offers, std::move(callbacks));
        harness.open(page);
        EXPECT_TRUE(QTest::qWaitFor([page] { return page->searchReady(); }, 5000));
        return page;
    }

    // The numbers of the cards shown, top to bottom.
    static QStringList shown(ArchivePage* page) {
        // An unchecked cast: the list's model has to be the ArchiveModel itself, not a proxy
        // around it. Its rows are those left after search and filters.
        auto* model = static_cast<ArchiveModel*>(page->listView()->model());
        QStringList numbers;
        for (int row = 0; row < model->rowCount(); ++row)
            numbers.append(model->offerAt(row)->number);
        return numbers;
    }
    // Returns only once the search is ready again, so callers can read the results directly. A
    // failed ASSERT here leaves this helper, not the test that called it.
    static void search(ArchivePage* page, const QString& text) {
        QLineEdit* field = page->searchBar()->searchField();
        // Typed key by key where the test keyboard has the keys; letters such as Ć are pasted.
        bool ascii = true;
        // An empty text leaves `ascii` true and is retyped; "KUĆA" holds Ć (U+0106, above 0x7F)
        // and is set in one go.
        for (QChar c : text)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii)
            retype(field, text);
        else
            field->setText(text);
        ASSERT_TRUE(QTest::qWaitFor([page] { return page->searchReady(); }, 5000));
    }
    // Picks an entry by its data rather than its label, so the choice does not depend on the
    // language. The check comes first because findData gives -1 for an unknown value, and setting
    // that index would silently deselect everything.
    static void choose(QComboBox* box, const QVariant& data) {
        const int index = box->findData(data);
        ASSERT_GE(index, 0) << data.toString().toStdString();
        box->setCurrentIndex(index);
    }

    ScreenHarness harness;
    // The list the page was opened on. Callbacks replace or prepend entries here, and the page's
    // rows and count are expected to follow.
    OfferList offers;
    QList<std::pair<QString, OfferStatus>> chosen;
};

TEST_F(ArchiveSearchTest, EveryWordMustMatchSomewhereIgnoringCaseAndDiacritics) {
    struct Case {
        const char16_t* query;
        // Expected numbers in list order, newest first; an empty list means that nothing may
        // match.
        std::initializer_list<const char*> numbers;
    } cases[] = {
        {u"kuca", {"01/05.24", "07/04.24"}},    // object, without the accent
        {u"cebasek", {"01/05.24"}},             // client
        {u"dakovica", {"02/05.24"}},            // Đ has no decomposition
        {u"KUĆA horvat", {"07/04.24"}},         // two words, both in one offer
        {u"kuca split", {"01/05.24"}},          // object and place
        {u"kuca fasada", {"07/04.24"}},         // object and an item
        {u"plocice", {"01/05.24", "07/04.24"}}, // item descriptions
        {u"05.24", {"02/05.24", "01/05.24"}},   // numbers
        {u"03/12", {"03/12.23"}},
        {u"ilica", {"02/05.24"}},      // the client's address
        {u"dakovic.hr", {"02/05.24"}}, // e-mail
        {u"555 1234", {"02/05.24"}},   // phone, two words
        {u"kljuc", {"03/12.23"}},      // note
        {u"kuca zzz", {}},
        {u"   ", {"02/05.24", "01/05.24", "07/04.24", "03/12.23"}},
    };
    ArchivePage* page = open();
    // One page serves all the queries, so each result must also be free of traces of the one
    // before. "kuca zzz" finds nothing although "kuca" alone finds two, and a query of blanks has
    // no words and shows all four.
    for (const Case& c : cases) {
        const QString query = QString::fromUtf16(c.query);
        search(page, query);
        EXPECT_EQ(shown(page), numbers(c.numbers)) << query.toStdString();
    }
}

TEST_F(ArchiveSearchTest, CountAndNothingFoundLine) {
    ArchivePage* page = open();
    QLabel* count = page->searchBar()->countLabel();
    EXPECT_EQ(count->text(), QStringLiteral("Offers shown: 4 of 4"));
    // isVisibleTo asks whether the widget would show if the page did, so the check does not depend
    // on the window being on the screen.
    EXPECT_TRUE(page->listView()->isVisibleTo(page));

    search(page, QStringLiteral("kuca"));
    EXPECT_EQ(count->text(), QStringLiteral("Offers shown: 2 of 4"));

    search(page, QStringLiteral("nowhere"));
    EXPECT_EQ(count->text(), QStringLiteral("Offers shown: 0 of 4"));
    EXPECT_TRUE(page->nothingFoundText()->isVisibleTo(page));
    EXPECT_FALSE(page->listView()->isVisibleTo(page));
    // The text for an empty archive must stay hidden: four offers exist, they just do not match.
    EXPECT_FALSE(page->emptyText()->isVisibleTo(page));

    // The line and the count follow the language.
    const std::pair<AppLanguage, const char*> languages[] = {{AppLanguage::hr, "Prikazane ponude: 0 od 4"},
                                                             {AppLanguage::de, "Angezeigte Angebote: 0 von 4"},
                                                             {AppLanguage::it, "Offerte mostrate: 0 di 4"},
                                                             {AppLanguage::sl, "Prikazane ponudbe: 0 od 4"}};
    for (const auto& [language, text] : languages) {
        LanguageScope scope(language);
        QEvent change(QEvent::LanguageChange);
        // sendEvent delivers the event before it returns, so the new texts can be read on the next
        // line. The query "nowhere" is still in the field, which keeps the count at 0 of 4.
        QCoreApplication::sendEvent(page, &change);
        EXPECT_EQ(count->text(), QString::fromUtf8(text));
        // The loop variable `text` does not get in the way: before `::` only namespaces and types
        // are looked up.
        EXPECT_EQ(page->nothingFoundText()->text(), text::trc("nothingFound"));
    }
}

TEST_F(ArchiveSearchTest, FiltersCombineWithTheSearchAndKeepTheOrder) {
    ArchivePage* page = open();
    ArchiveSearchBar* bar = page->searchBar();
    QStringList years;
    for (int i = 0; i < bar->yearFilter()->count(); ++i)
        years.append(bar->yearFilter()->itemText(i));
    // Each year appears once, newest first, although three of the offers are from 2024.
    EXPECT_EQ(years, numbers({"All years", "2024", "2023"}));
    // Entry 0 stands for all months, so an entry's index equals the month's number.
    EXPECT_EQ(bar->monthFilter()->itemText(5), QStringLiteral("May"));

    choose(bar->monthFilter(), 5);
    choose(bar->yearFilter(), 2024);
    EXPECT_EQ(shown(page), numbers({"02/05.24", "01/05.24"}));
    choose(bar->statusFilter(), QStringLiteral("sent"));
    EXPECT_EQ(shown(page), numbers({"02/05.24"}));
    // "kuca" matches 01/05.24, a draft, and 07/04.24, from April. Neither passes May, 2024 and
    // sent together, so the list is empty until the status filter is lifted.
    search(page, QStringLiteral("kuca"));
    EXPECT_TRUE(shown(page).isEmpty());
    choose(bar->statusFilter(), QString()); // all statuses
    EXPECT_EQ(shown(page), numbers({"01/05.24"}));
    choose(bar->monthFilter(), 0);
    EXPECT_EQ(shown(page), numbers({"01/05.24", "07/04.24"}));
    choose(bar->yearFilter(), 2023);
    EXPECT_TRUE(shown(page).isEmpty());
    EXPECT_EQ(bar->countLabel()->text(), QStringLiteral("Offers shown: 0 of 4"));
    // Emptying the search must leave the year filter alone: only the offer of 2023 comes back, not
    // all four.
    search(page, QString());
    EXPECT_EQ(shown(page), numbers({"03/12.23"}));
}

TEST_F(ArchiveSearchTest, MatchesAreHighlightedOnTheCards) {
    ArchivePage* page = open();
    QListView* list = page->listView();
    list->resize(800, 600);
    // Counts the viewport's pixels that have exactly the highlight colour. Blended pixels at the
    // edges of letters are not counted, so tests compare with zero or a rough minimum rather than
    // an exact number.
    const auto highlighted = [list] {
        // The list lays out its rows again after a search; the cards are read once every row has
        // its place again.
        const auto laidOut = [list] {
            for (int row = 0; row < list->model()->rowCount(); ++row) {
                if (list->visualRect(list->model()->index(row, 0)).isEmpty())
                    return false;
            }
            return true;
        };
        list->doItemsLayout();
        EXPECT_TRUE(QTest::qWaitFor(laidOut));
        const QImage image = list->viewport()->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) == QColor(0xFF, 0xE0, 0x82);
        }
        return count;
    };
    // A baseline: without a query nothing on the cards has this colour, so later hits can only
    // come from highlighting.
    EXPECT_EQ(highlighted(), 0);
    search(page, QStringLiteral("cebasek"));
    EXPECT_GT(highlighted(), 100);
    search(page, QStringLiteral("plocice")); // found in an item, which the card does not show
    EXPECT_EQ(highlighted(), 0);
}

TEST_F(ArchiveSearchTest, KeyboardFindsTheFieldClearsItAndMovesOnToTheList) {
    ArchivePage* page = open();
    QLineEdit* field = page->searchBar()->searchField();
    QListView* list = page->listView();
    // The list gets the focus first, so that the key press goes to it and the page has to move the
    // focus to the field.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(field->hasFocus());

    list->setFocus();
    QTest::keyClick(list, Qt::Key_Slash);
    EXPECT_TRUE(field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("05/24"));
    EXPECT_EQ(field->text(), QStringLiteral("05/24")); // typed in the field, "/" is a character

    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_FALSE(page->isFinished()); // Esc cleared the field; the archive stays

    search(page, QStringLiteral("horvat"));
    QTest::keyClick(field, Qt::Key_Down);
    EXPECT_TRUE(list->hasFocus());
    EXPECT_EQ(list->currentIndex().row(), 0);

    field->setFocus();
    field->clear();
    // Closing deletes the page, so a plain pointer could not be checked afterwards. From here on
    // `page`, `field` and `list` must not be used once Esc has been handled.
    const QPointer<ArchivePage> archive(page);
    QTest::keyClick(field, Qt::Key_Escape); // an empty field lets Esc go back
    ScreenHarness::settle();
    EXPECT_TRUE(archive.isNull()); // closed, and deleted by the screen that opened it
    EXPECT_EQ(harness.navigator().pages().size(), 1);
}

TEST_F(ArchiveSearchTest, StatusAndDuplicateFromTheCardMenuAreFoundAtOnce) {
    ArchivePage* page = open();
    choose(page->searchBar()->statusFilter(), QStringLiteral("accepted"));
    EXPECT_EQ(shown(page), numbers({"07/04.24"}));
    choose(page->searchBar()->statusFilter(), QString());

    // Leaves one card, 01/05.24, so row 0 is the offer whose menu is opened below.
    search(page, QStringLiteral("cebasek"));
    QListView* list = page->listView();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, page->menuButtonRect(0).center());
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    QMenu* statuses = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text() == text::trc("offerStatus"))
            statuses = action->menu();
    }
    ASSERT_TRUE(statuses);
    QAction* accepted = nullptr;
    for (QAction* action : statuses->actions()) {
        // Checks every entry, so Draft must be ticked and no other status may be.
        EXPECT_EQ(action->isChecked(), action->text() == QStringLiteral("Draft")) << action->text().toStdString();
        if (action->text() == QStringLiteral("Accepted"))
            accepted = action;
    }
    ASSERT_TRUE(accepted);
    accepted->trigger();
    // trigger() runs the action without closing the menu, as a real click would, so it is closed
    // by hand.
    menu->close();
    ScreenHarness::settle();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0].first, QStringLiteral("01/05.24"));
    EXPECT_EQ(chosen[0].second, OfferStatus::accepted);

    // The list has changed since the index was built: the search still holds, the filter sees
    // the new status, and the index catches up.
    EXPECT_EQ(shown(page), numbers({"01/05.24"}));
    // 07/04.24 is accepted too, but the search for "cebasek" still holds and keeps it out.
    choose(page->searchBar()->statusFilter(), QStringLiteral("accepted"));
    EXPECT_EQ(shown(page), numbers({"01/05.24"}));
    choose(page->searchBar()->statusFilter(), QString());

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, page->menuButtonRect(0).center());
    ASSERT_TRUE(chooseInMenu(text::trc("duplicate")));
    ScreenHarness::settle();
    // Read before waiting for the index: the copy has to show under the running search straight
    // away, ahead of its source.
    EXPECT_EQ(shown(page), numbers({"03/05.24", "01/05.24"}));
    EXPECT_EQ(page->searchBar()->countLabel()->text(), QStringLiteral("Offers shown: 2 of 5"));
    ASSERT_TRUE(QTest::qWaitFor([page] { return page->searchReady(); }, 5000));
    // Both offers have the client, but only the copy's number holds "03/05", so this passes only
    // if the copy's own number is searched.
    search(page, QStringLiteral("cebasek 03/05"));
    EXPECT_EQ(shown(page), numbers({"03/05.24"}));
}

} // namespace
