// The archive: what each card shows, opening and deleting through the home screen's callbacks,
// the confirmation and the deletion message in the five languages.

#include "offers/archive_page.h"

#include "screen_harness.h"

#include "core/catalogue.h"
#include "offers/archive_model.h"
#include "offers/delete_offer_dialog.h"
#include "ui/message_bar.h"

#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace merivo;
using namespace merivo::test;

namespace {

// The fixed date and time let tests spell out a whole card text. The offer is shared and const, so
// an edit cannot alter it in place: it has to put another pointer into the list.
OfferPtr offer(const char* number, const char* client = "", const char* object = "") {
    Offer result;
    result.number = QString::fromUtf8(number);
    result.date = QStringLiteral("31.05.2024.");
    result.time = QStringLiteral("23:59");
    result.client = QString::fromUtf8(client);
    result.object = QString::fromUtf8(object);
    return std::make_shared<const Offer>(result);
}

// The home screen's side: the list, and the two callbacks that change it.
class ArchivePageTest : public ::testing::Test {
protected:
    // Declared before the harness, so English is already set when the harness and the page are
    // built. Expected texts such as "Draft" and "was deleted." rely on it.
    LanguageScope language{AppLanguage::en};

    // Fill offers before calling this. The callbacks return nothing to the page; they record the
    // offer they were given and change the fixture's list, and the page has to show the result.
    // Neither one awaits anything, so each finishes within the call that starts it.
    ArchivePage* open() {
        auto* page = new ArchivePage(
            offers,
            [this](OfferPtr offer) -> QCoro::Task<> {
                edited.append(offer);
                // The search compares pointers, not offer contents, so the page must hand back the
                // very object from the list. With editTo null the edit is recorded but the list
                // stays as it was, like an editor closed without changes.
                const qsizetype position = offers.indexOf(offer);
                if (position >= 0 && editTo)
                    offers[position] = editTo;
                co_return;
            },
            [this](OfferPtr offer) -> QCoro::Task<> {
                deleted.append(offer);
                offers.removeOne(offer);
                co_return;
            });
        harness.open(page);
        // A known size gives the rows definite places, which clickRow needs to aim at.
        page->listView()->resize(800, 600);
        return page;
    }
    // Reads the text a screen reader gets for the card, which puts all its parts into one string
    // that can be compared.
    QString rowText(ArchivePage* page, int row) {
        return page->listView()->model()->index(row, 0).data(Qt::AccessibleTextRole).toString();
    }
    // Null while no question is open, so tests check the result before using it.
    DeleteOfferDialog* dialog(ArchivePage* page) { return page->findChild<DeleteOfferDialog*>(); }
    // visualRect is in viewport coordinates, hence the click goes to the viewport and not to the
    // list. Away from the menu button it lands 120 right of and 20 below the card's corner: a card
    // at (0, 60) is hit at (120, 80).
    void clickRow(ArchivePage* page, int row, bool onMenuButton) {
        QListView* list = page->listView();
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        const QPoint at = onMenuButton ? page->menuButtonRect(row).center() : rect.topLeft() + QPoint(120, 20);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    }

    ScreenHarness harness;
    OfferList offers;
    OfferList edited;
    OfferList deleted;
    OfferPtr editTo;
};

TEST_F(ArchivePageTest, NoOffersShowsOnlyTheNoOffersText) {
    ArchivePage* page = open();
    EXPECT_EQ(page->title(), text::trc("archive"));
    // isVisibleTo asks whether the widget would show if the page did, so the answer does not
    // depend on the page's window being on screen.
    EXPECT_TRUE(page->emptyText()->isVisibleTo(page));
    EXPECT_EQ(page->emptyText()->text(), text::trc("noOffers"));
    EXPECT_FALSE(page->listView()->isVisibleTo(page));
}

TEST_F(ArchivePageTest, CardsFollowTheListAndLeaveOutBlankClientAndObject) {
    // A client of three spaces must count as blank just like the empty object: the first card ends
    // after the time, with no trailing comma.
    offers = {offer("02/05.24", "   ", ""), offer("01/05.24", "Ivo Ivić", "Kuća Split")};
    ArchivePage* page = open();
    const QString title = text::trc("appTitle").toUpper() + QLatin1Char(' ');
    const QString draft = QStringLiteral(", Draft, ");
    EXPECT_EQ(rowText(page, 0), title + QStringLiteral("02/05.24") + draft + QStringLiteral("31.05.2024. • 23:59"));
    EXPECT_EQ(rowText(page, 1),
              title + QStringLiteral("01/05.24") + draft + QStringLiteral("31.05.2024. • 23:59, Ivo Ivić, Kuća Split"));
}

TEST_F(ArchivePageTest, OpeningAnOfferEditsItAndTheCardShowsTheNewClientInPlace) {
    offers = {offer("02/05.24"), offer("01/05.24", "Old")};
    editTo = offer("01/05.24", "New client");
    ArchivePage* page = open();
    clickRow(page, 1, false);
    ASSERT_EQ(edited.size(), 1);
    EXPECT_EQ(edited[0]->number, QStringLiteral("01/05.24"));
    EXPECT_TRUE(rowText(page, 1).contains(QStringLiteral("New client")));

    // The menu's "open" entry goes the same way.
    clickRow(page, 0, true);
    ASSERT_TRUE(chooseInMenu(text::trc("openEdit")));
    // editTo is still set, so this edit puts the 01/05.24 replacement into row 0 too. The number
    // is therefore checked in edited, which received the offer before the swap.
    ASSERT_EQ(edited.size(), 2);
    EXPECT_EQ(edited[1]->number, QStringLiteral("02/05.24"));
    EXPECT_TRUE(deleted.isEmpty());
}

TEST_F(ArchivePageTest, DeletingAsksFirstAndCancelOrEscapeDeleteNothing) {
    offers = {offer("03/05.24")};
    ArchivePage* page = open();
    // Cancel first, then Escape, on the same page: the second round also shows that the question
    // can be asked again after it was turned down.
    for (bool escape : {false, true}) {
        clickRow(page, 0, true);
        ASSERT_TRUE(chooseInMenu(text::trc("delete")));
        DeleteOfferDialog* asking = dialog(page);
        ASSERT_TRUE(asking);
        EXPECT_EQ(asking->findChild<QLabel*>(QStringLiteral("dialogContent"))->text(),
                  text::trc("deleteConfirm") + QStringLiteral(" 03/05.24?"));
        if (escape)
            QTest::keyClick(asking, Qt::Key_Escape);
        else
            click(asking->cancelButton());
        ScreenHarness::settle();
        EXPECT_TRUE(deleted.isEmpty());
        EXPECT_FALSE(page->messageBar()->isVisibleTo(page));
        EXPECT_EQ(offers.size(), 1);
    }
}

TEST_F(ArchivePageTest, DeletingTheOnlyOfferReportsItAndShowsNoOffers) {
    offers = {offer("03/05.24")};
    ArchivePage* page = open();
    page->listView()->setFocus();
    // Delete acts on the current card, so one has to be chosen before the key is sent.
    page->listView()->setCurrentIndex(page->listView()->model()->index(0, 0));
    QTest::keyClick(page->listView(), Qt::Key_Delete); // the keyboard asks the same way
    DeleteOfferDialog* asking = dialog(page);
    ASSERT_TRUE(asking);
    click(asking->deleteButton());
    ScreenHarness::settle();
    ASSERT_EQ(deleted.size(), 1);
    EXPECT_TRUE(offers.isEmpty());
    EXPECT_TRUE(page->messageBar()->isVisibleTo(page));
    EXPECT_EQ(page->messageBar()->text(), text::trc("appTitle") + QStringLiteral(" 03/05.24 was deleted."));
    EXPECT_TRUE(page->emptyText()->isVisibleTo(page));
}

TEST_F(ArchivePageTest, AnEmptyArchiveLeadsToANewOffer) {
    ArchivePage* page = open();
    EXPECT_FALSE(page->newOfferButton()->isVisibleTo(page)); // nothing to lead to yet
    int started = 0;
    page->setNewOfferAction([&] { ++started; });
    ASSERT_TRUE(page->newOfferButton()->isVisibleTo(page));
    EXPECT_EQ(page->newOfferButton()->accessibleName(), text::trc("newOffer"));
    click(page->newOfferButton());
    EXPECT_EQ(started, 1);
}

TEST_F(ArchivePageTest, OpeningAndDeletingKeepTheScrollPlaceAndTheCurrentCard) {
    // Row and number agree at first: row 305 holds 305/05.24. Odd rows have a client and even ones
    // do not, so the cards differ in content.
    for (int i = 0; i < 600; ++i) // more than one batch of laid-out rows
        offers.append(offer(QStringLiteral("%1/05.24").arg(i).toUtf8().constData(), i % 2 ? "Klijent" : ""));
    ArchivePage* page = open();
    QListView* list = page->listView();
    // Rows are laid out in batches and the scroll range grows with them. Scrolling to row 305 too
    // early would be limited to the part laid out so far.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->verticalScrollBar()->maximum() > 20000; }));
    list->setFocus();
    list->setCurrentIndex(list->model()->index(305, 0));
    list->scrollTo(list->currentIndex(), QAbstractItemView::PositionAtCenter);
    const int scrolled = list->verticalScrollBar()->value();
    // At position 0 the later comparisons would also pass for a list that jumps back to the top.
    ASSERT_GT(scrolled, 0);

    editTo = offer("305/05.24", "Novi klijent", "Kuća");
    page->_openOffer(offers[305]);
    ScreenHarness::settle();
    // Polled for up to three seconds, because the place may be restored only after a new layout
    // has run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->verticalScrollBar()->value() == scrolled; }, 3000));
    EXPECT_EQ(list->currentIndex().row(), 305);
    EXPECT_TRUE(rowText(page, 305).contains(QStringLiteral("Novi klijent")));

    // After a delete the card that took the deleted one's row is current, and the place stays.
    page->_confirmDelete(offers[305]);
    ASSERT_TRUE(dialog(page));
    click(dialog(page)->deleteButton());
    ScreenHarness::settle();
    ASSERT_EQ(offers.size(), 599);
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->verticalScrollBar()->value() == scrolled; }, 3000));
    EXPECT_EQ(list->currentIndex().row(), 305);
    // One row fewer moves each later card up by one, so row 305 now holds 306/05.24. Checking the
    // row number alone would not show that the right card was removed.
    EXPECT_EQ(page->listView()->model()->index(305, 0).data().toString(),
              text::trc("appTitle").toUpper() + QStringLiteral(" 306/05.24"));
    QApplication::setActiveWindow(page->window()); // as the desktop does once the question has closed
    EXPECT_TRUE(list->hasFocus());

    // Esc still goes back: the keyboard is on the list, not lost with the question.
    QPointer<ArchivePage> guard(page);
    // Going back may delete the page. The guarded pointer turns null in that case, so the check
    // accepts either a deleted page or one that is still there but finished.
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_TRUE(!guard || guard->isFinished());
}

TEST(OfferDeletedMessage, ClosingPhraseFollowsTheLanguage) {
    const std::pair<AppLanguage, const char*> cases[] = {{AppLanguage::hr, "je obrisana."},
                                                         {AppLanguage::de, "wurde gelöscht."},
                                                         {AppLanguage::en, "was deleted."},
                                                         {AppLanguage::it, "è stata eliminata."},
                                                         {AppLanguage::sl, "je bila izbrisana."}};
    for (const auto& [language, closing] : cases) {
        // offerDeletedMessage is told its language, while text::trc takes the one currently set.
        // The scope makes both agree, so the title in the expected text is in the same language as
        // the closing phrase.
        LanguageScope scope(language);
        EXPECT_EQ(offerDeletedMessage(QStringLiteral("03/05.24"), language),
                  text::trc("appTitle") + QStringLiteral(" 03/05.24 ") + QString::fromUtf8(closing));
    }
}

} // namespace
