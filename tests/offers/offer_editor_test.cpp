// The offer editor driven as a user would: what a new offer shows, live totals while typing,
// what saving and going back hand to the caller, and the item, currency and preview paths.

#include "offers/offer_editor_page.h"

#include "screen_harness.h"

#include "core/catalogue.h"
#include "core/formatting.h"
#include "core/offer_totals.h"
#include "fakes/fake_clock.h"
#include "offers/multi_price_picker_page.h"
#include "offers/offer_item_card.h"
#include "offers/offer_item_editor_page.h"
#include "offers/totals_card.h"
#include "support/record_builders.h"
#include "ui/form_fields.h"
#include "ui/menu_button.h"
#include "ui/message_bar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace merivo;
using namespace merivo::test;

namespace {

// Sets only the number, date and time; the rest stays at Offer's defaults. The first test shows
// what those amount to on screen: no items, no discount, VAT off and euro as the currency. Tests
// then change just the fields they are about.
Offer newOffer() {
    Offer offer;
    offer.number = QStringLiteral("03/05.24");
    offer.date = QStringLiteral("31.05.2024.");
    offer.time = QStringLiteral("23:59");
    return offer;
}

// The dividing lines the user sees on a card.
int visibleDividers(const QWidget* card) {
    // QLabel is itself a QFrame, so the search also returns the labels on the card, and the HLine
    // shape is what singles out the dividers. isVisibleTo(card) asks whether a line would show if
    // the card did, so the count doesn't depend on the window really being on screen.
    int count = 0;
    for (const QFrame* frame : card->findChildren<QFrame*>()) {
        if (frame->frameShape() == QFrame::HLine && frame->isVisibleTo(card))
            ++count;
    }
    return count;
}

// Counts exact matches of the whole text, hidden labels left out, so a test can prove that a
// heading appears once and not twice.
int visibleLabelsSaying(const QWidget* page, const QString& text) {
    int count = 0;
    for (const QLabel* label : page->findChildren<QLabel*>()) {
        if (label->text() == text && label->isVisibleTo(page))
            ++count;
    }
    return count;
}

// Moves a drop-down to the entry showing `shown` with the keyboard, as a user would.
void chooseEntry(QComboBox* combo, const QString& shown) {
    // findText gives -1 for an entry that isn't there, and the assertion then leaves only this
    // helper: the calling test is marked as failed but runs on. From index 0 to index 2 the loop
    // sends two Down keys; from 2 back to 0, two Up keys.
    const int target = combo->findText(shown);
    ASSERT_GE(target, 0) << shown.toStdString();
    combo->setFocus();
    // Counted steps: choosing an entry may redraw the drop-down with another one shown.
    for (int at = combo->currentIndex(); at != target; at += at < target ? 1 : -1)
        QTest::keyClick(combo, at < target ? Qt::Key_Down : Qt::Key_Up);
}

// Each test opens an editor through open(), works its widgets by their visible names and then
// reads either the page or `outcome`. The lookup helpers translate their keys at the moment of the
// call, so they find a widget only while the page shows the language now in force.
class OfferEditorTest : public ::testing::Test {
protected:
    // Declared first, so English is already set when the harness is built and stays set until the
    // harness is gone. Tests that need another language put their own LanguageScope on top of this
    // one.
    LanguageScope language{AppLanguage::en};

    // Launches the editor and replaces `outcome`, so after a second call in the same test only the
    // latest editor's result can be read. The page is given a pointer to the fixture's clock, not
    // a clock of its own. Price list and preview factory are empty unless a test supplies them.
    OfferEditorPage* open(const Offer& offer, const PriceList& prices = {}, PreviewFactory preview = {}) {
        OfferEditorServices services;
        services.clock = &clock;
        auto* page =
            new OfferEditorPage(offer, prices, CompanySettings(), services, harness.navigator(), std::move(preview));
        outcome = harness.launch<Offer>(page);
        return page;
    }
    // Searches the page on top at the time of the call. While an item editor or a picker covers
    // the offer editor, the lookup goes there, which is why tests name the page explicitly in such
    // places. It expects the shown label, whereas button() takes a translation key.
    QLineEdit* field(const QString& label) { return byName<QLineEdit>(harness.top(), label); }
    QLineEdit* discountField() { return field(text::trc("discount") + QStringLiteral(" (%)")); }
    QLineEdit* vatField() { return field(text::trc("vatRate")); }
    QCheckBox* vatSwitch() { return byName<QCheckBox>(harness.top(), text::trc("vat")); }
    QComboBox* currencyBox() { return byName<QComboBox>(harness.top(), text::trc("currency")); }
    QPushButton* button(const char* key) { return byName<QPushButton>(harness.top(), text::trc(key)); }

    ScreenHarness harness;
    FakeClock clock;
    // Written when the launched page closes: `done` says that it has closed, and `result` holds an
    // offer only if it was saved. Going back gives done without a result, so tests check `result`
    // before they read from it.
    std::shared_ptr<Outcome<Offer>> outcome;
};

TEST_F(OfferEditorTest, NewOfferShowsEmptyDiscountHiddenVatAndZeroTotals) {
    OfferEditorPage* page = open(newOffer());
    EXPECT_EQ(page->title(), text::trc("offerLabel") + QStringLiteral(" 03/05.24"));
    EXPECT_EQ(field(text::trc("offerNumber"))->text(), QStringLiteral("03/05.24"));
    EXPECT_EQ(field(text::trc("date"))->text(), QStringLiteral("31.05.2024."));
    EXPECT_TRUE(field(text::trc("date"))->isReadOnly());
    // A discount of zero is shown as an empty field with an example in it, not as "0".
    EXPECT_EQ(discountField()->text(), QString());
    EXPECT_EQ(discountField()->placeholderText(), QStringLiteral("e.g. 10 or 7.5"));
    EXPECT_FALSE(vatSwitch()->isChecked());
    // The rate field exists while VAT is off and is merely hidden, so the lookup succeeds and
    // visibility is what has to be checked.
    EXPECT_FALSE(vatField()->isVisibleTo(page));
    EXPECT_EQ(currencyBox()->currentText(), text::trc("eur"));

    const TotalsCard* totals = page->totalsCard();
    EXPECT_EQ(visibleDividers(totals), 1); // none opens the card when there is no discount line
    // The currency's heading names the drop-down; no second "currency" above it.
    EXPECT_EQ(visibleLabelsSaying(page, text::trc("currency")), 1);
    EXPECT_EQ(currencyBox()->accessibleName(), text::trc("currency"));
    // An empty label is how a totals line reports that it isn't shown. The later tests use the
    // same sign for the discount and VAT lines.
    EXPECT_TRUE(totals->discountLine().label.isEmpty());
    EXPECT_TRUE(totals->vatLine().label.isEmpty());
    EXPECT_EQ(totals->subtotalLine().amount, money(QStringLiteral("EUR"), 0));
    EXPECT_EQ(totals->payableLine().amount, money(QStringLiteral("EUR"), 0));
    QLabel* noItems = nullptr;
    // The notice is found by its text. If no label carries it, the pointer stays null and the
    // assertion below ends the test before it is used.
    for (QLabel* label : page->findChildren<QLabel*>()) {
        if (label->text() == text::trc("noItems"))
            noItems = label;
    }
    ASSERT_TRUE(noItems);
    EXPECT_TRUE(noItems->isVisibleTo(page));
    EXPECT_TRUE(page->itemCards()->cards().isEmpty());
}

namespace {
// An empty text is never reported as shown, even if some visible label happens to be blank. The
// discount test depends on this: where no message is expected, it compares false with false.
bool shownOnPage(QWidget* page, const QString& text) {
    for (QLabel* label : page->findChildren<QLabel*>()) {
        if (!text.isEmpty() && label->text() == text && label->isVisibleTo(page))
            return true;
    }
    return false;
}
} // namespace

TEST_F(OfferEditorTest, TotalsCardShowsFiguresThatAddUp) {
    Offer offer = newOffer();
    // Lines are rounded to cents before they are added: 356.40 + 223.24 + 107.06 (from 107.055) =
    // 686.70. The 15 % discount is then 103.005, shown as 103.01, which leaves 583.69. Adding the
    // unrounded lines would give 686.695 and a discount of 103.00, so these numbers tell the two
    // ways apart.
    offer.items = {offerItem(QStringLiteral("A"), 2, 178.20), offerItem(QStringLiteral("B"), 2, 111.62),
                   offerItem(QStringLiteral("C"), 0.75, 142.74)};
    offer.discountPercent = 15;
    // The rate isn't set, so the default of 25 % applies, and it is taken from the discounted
    // subtotal: 583.69 × 0.25 = 145.9225, shown as 145.92. The payable amount is 583.69 + 145.92 =
    // 729.61.
    offer.vatEnabled = true;
    OfferEditorPage* page = open(offer);
    const TotalsCard* totals = page->totalsCard();
    // The expected amounts are written out instead of being built with money(), so a change in
    // rounding or formatting can't slip into both sides of the comparison.
    EXPECT_EQ(totals->discountLine().amount, QStringLiteral("-103.01 EUR"));
    EXPECT_EQ(totals->subtotalLine().amount, QStringLiteral("583.69 EUR"));
    EXPECT_EQ(totals->vatLine().amount, QStringLiteral("145.92 EUR"));
    EXPECT_EQ(totals->payableLine().amount, QStringLiteral("729.61 EUR"));
    EXPECT_EQ(page->itemCards()->cards().at(2)->amountText(), QStringLiteral("107.06 EUR"));
}

TEST_F(OfferEditorTest, ItemCardsWriteQuantitiesInPlainDecimals) {
    Offer offer = newOffer();
    // The first two quantities are ones that general number formatting may turn into exponent
    // form, such as 1e+05 or 0.0001 as 1e-04. The third item multiplies 1e12 by 1e12, and its 1e24
    // is more than the card will write as an amount.
    offer.items = {offerItem(QStringLiteral("A"), 100000, 1), offerItem(QStringLiteral("B"), 0.0001, 1),
                   offerItem(QStringLiteral("C"), 1e12, 1e12)};
    OfferEditorPage* page = open(offer);
    const auto cards = page->itemCards()->cards();
    // The space in front of the number is part of the match, so the digits can't be the tail of a
    // longer number. A whole quantity keeps one decimal, hence 100000.0.
    EXPECT_TRUE(cards.at(0)->detailLine().contains(QStringLiteral(" 100000.0 pcs × ")))
        << cards.at(0)->detailLine().toStdString();
    EXPECT_TRUE(cards.at(1)->detailLine().contains(QStringLiteral(" 0.0001 pcs × ")))
        << cards.at(1)->detailLine().toStdString();
    // Too large to count is said in words; Infinity and NaN are never shown.
    EXPECT_EQ(cards.at(2)->amountText(), text::trc("amountTooLarge"));
    EXPECT_EQ(page->totalsCard()->payableLine().amount, text::trc("amountTooLarge"));
}

TEST_F(OfferEditorTest, DiscountIsReadWhileTypingAndLimitedToHundred) {
    Offer offer = newOffer();
    offer.items = {offerItem(QStringLiteral("Pločice"), 2, 100)}; // 200 EUR
    struct Case {
        const char* typed;
        const char* labelEnd; // nullptr: no discount line
        double amount;
        QString besideTheField; // what the field says about its text, at once
    };
    // The message names the value that applies instead of the unreadable text. For the discount
    // that is 0; the VAT field names 25 in the same message.
    const QString unreadable = text::trc("numberUnreadableApplies").arg(QStringLiteral("0"));
    // With 200 EUR of items, "7,5" takes off 15 and "10" takes off 20. "150" and "1.234,5" (read
    // as 1234.5) are cut to 100 %, so 200 comes off and the message names the upper limit. "-5" is
    // raised to 0 and names the lower one. "1e999" doesn't fit a double and counts as unreadable,
    // like "abc". The label writes whole percentages without decimals and others with two.
    const Case cases[] = {
        {"7,5", "(7.50%)", -15, {}},
        {"10", "(10%)", -20, {}},
        {"150", "(100%)", -200, text::trc("percentRange").arg(QStringLiteral("100"))},
        {"abc", nullptr, 0, unreadable},
        {"1e999", nullptr, 0, unreadable},
        {"-5", nullptr, 0, text::trc("percentRange").arg(QStringLiteral("0"))},
        {"1.234,5", "(100%)", -200, text::trc("percentRange").arg(QStringLiteral("100"))},
        {"", nullptr, 0, {}}, // no discount is no fault
    };
    OfferEditorPage* page = open(offer);
    // The cases share one page, so their order matters too: going from "10" to "150" must bring up
    // a message, and the final empty text must take away both the message and the discount line
    // left by the case before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        retype(discountField(), QString::fromUtf8(c.typed));
        EXPECT_EQ(discountField()->text(), QString::fromUtf8(c.typed)); // the field keeps what was typed
        EXPECT_EQ(discountField()->accessibleDescription(), c.besideTheField);
        EXPECT_EQ(shownOnPage(page, c.besideTheField), !c.besideTheField.isEmpty());
        // The line is read straight after typing, without saving or leaving the field, since the
        // totals have to follow each change of the text.
        const TotalsCard::Line line = page->totalsCard()->discountLine();
        if (!c.labelEnd) {
            EXPECT_TRUE(line.label.isEmpty());
            EXPECT_EQ(page->totalsCard()->subtotalLine().amount, money(QStringLiteral("EUR"), 200));
            continue;
        }
        EXPECT_TRUE(line.label.endsWith(QString::fromUtf8(c.labelEnd))) << line.label.toStdString();
        EXPECT_EQ(line.amount, money(QStringLiteral("EUR"), c.amount));
        EXPECT_EQ(visibleDividers(page->totalsCard()), 2); // under the discount, above the payable line
        // The amount is negative, so it is added: 200 + (-15) = 185. The subtotal is therefore the
        // sum after the discount.
        EXPECT_EQ(page->totalsCard()->subtotalLine().amount, money(QStringLiteral("EUR"), 200 + c.amount));
    }
}

TEST_F(OfferEditorTest, VatSwitchShowsRateAndLineAndAnEmptiedRateIsStoredAsTwentyFive) {
    Offer offer = newOffer();
    offer.items = {offerItem(QStringLiteral("Rad"), 1, 100)};
    OfferEditorPage* page = open(offer);

    // Switching VAT on brings up the field with its rate already filled in, and the totals change
    // in the same step: 100 plus 25 % is 125.
    click(vatSwitch());
    EXPECT_TRUE(vatField()->isVisibleTo(page));
    EXPECT_EQ(vatField()->text(), QStringLiteral("25"));
    EXPECT_TRUE(page->totalsCard()->vatLine().label.endsWith(QStringLiteral("(25%)")));
    EXPECT_EQ(page->totalsCard()->payableLine().amount, money(QStringLiteral("EUR"), 125));

    // An emptied rate applies the 25 % it is saved as, and says so, instead of showing 0 %.
    retype(vatField(), QString());
    EXPECT_TRUE(page->totalsCard()->vatLine().label.endsWith(QStringLiteral("(25%)")));
    EXPECT_EQ(page->totalsCard()->vatLine().amount, money(QStringLiteral("EUR"), 25));
    EXPECT_EQ(vatField()->accessibleDescription(), text::trc("numberUnreadableApplies").arg(QStringLiteral("25")));
    EXPECT_TRUE(shownOnPage(page, vatField()->accessibleDescription()));
    // A typed zero is a real rate, unlike an emptied field: it applies 0 % without a message, and
    // the minus sign of "-0" doesn't reach the label.
    retype(vatField(), QStringLiteral("-0"));
    EXPECT_TRUE(page->totalsCard()->vatLine().label.endsWith(QStringLiteral("(0%)")));
    EXPECT_TRUE(vatField()->accessibleDescription().isEmpty());
    // Emptied once more, so that the save further down starts from a field without a number and
    // not from the 0 % just typed.
    retype(vatField(), QString());

    // Off removes the VAT line along with the field. VAT is then switched on again because the
    // saved offer must have it enabled and carry the rate of 25.
    click(vatSwitch());
    EXPECT_FALSE(vatField()->isVisibleTo(page));
    EXPECT_TRUE(page->totalsCard()->vatLine().label.isEmpty());
    click(vatSwitch());

    click(button("saveOffer"));
    ScreenHarness::settle();
    ASSERT_TRUE(outcome->done && outcome->result);
    EXPECT_TRUE(outcome->result->vatEnabled);
    EXPECT_EQ(outcome->result->vatPercent, 25);
}

// Fields go through the same clean-up on saving, but an empty one isn't treated alike everywhere:
// the offer number falls back to the one the offer was opened with, so a saved offer doesn't lose
// it, while blanks around the client's name and e-mail are simply cut off.
TEST_F(OfferEditorTest, SavingTrimsFieldsAndAnEmptiedNumberKeepsTheOldOne) {
    open(newOffer());
    retype(field(text::trc("offerNumber")), QString());
    retype(field(text::trc("nameOrCompany")), QStringLiteral("  Ivo Ivic  "));
    retype(field(QStringLiteral("E-mail")), QStringLiteral(" ivo@example.com"));
    // A decimal comma is understood in the English interface too, so "12,5" is stored as 12.5.
    retype(discountField(), QStringLiteral("12,5"));
    // Ctrl+S saves like the save button.
    QTest::keyClick(field(QStringLiteral("E-mail")), Qt::Key_S, Qt::ControlModifier);
    ScreenHarness::settle();
    ASSERT_TRUE(outcome->done && outcome->result);
    EXPECT_EQ(outcome->result->number, QStringLiteral("03/05.24"));
    EXPECT_EQ(outcome->result->client, QStringLiteral("Ivo Ivic"));
    EXPECT_EQ(outcome->result->clientEmail, QStringLiteral("ivo@example.com"));
    EXPECT_EQ(outcome->result->discountPercent, 12.5);
}

TEST_F(OfferEditorTest, NumberTypedWithBlanksIsStoredTrimmedAndEnterMovesOn) {
    open(newOffer());
    QLineEdit* number = field(text::trc("offerNumber"));
    retype(number, QStringLiteral("  07/05.24 "));
    // Enter in the number field passes the focus to the place field; it neither saves nor closes
    // the editor. The save that follows is made with the tool button, a different widget from the
    // "saveOffer" push button used elsewhere.
    QTest::keyClick(number, Qt::Key_Return);
    EXPECT_TRUE(field(text::trc("place"))->hasFocus());
    click(byName<QToolButton>(harness.top(), text::trc("save")));
    ScreenHarness::settle();
    ASSERT_TRUE(outcome->result);
    EXPECT_EQ(outcome->result->number, QStringLiteral("07/05.24"));
}

TEST_F(OfferEditorTest, GoingBackReturnsNothingAndLeavesTheCallersOfferAlone) {
    Offer offer = newOffer();
    offer.items = {offerItem(QStringLiteral("A"), 1, 10), offerItem(QStringLiteral("B"), 1, 20)};
    OfferEditorPage* page = open(offer);
    // Calls the page's own method directly, so the deletion happens without the card's menu, which
    // has a test of its own.
    page->_deleteItem(0);
    retype(field(text::trc("nameOrCompany")), QStringLiteral("Someone"));
    page->goBack();
    ScreenHarness::settle();
    EXPECT_TRUE(outcome->done);
    EXPECT_FALSE(outcome->result);
    // The page edits a copy. Both the deleted item and the typed client name stay out of the offer
    // that was passed in, so a caller can drop the editor's work by ignoring it.
    EXPECT_EQ(offer.items.size(), 2);
    EXPECT_TRUE(offer.client.isEmpty());
}

TEST_F(OfferEditorTest, ItemCardsAndTotalsWriteDecimalsAndUnitsAsTheLanguageDoes) {
    struct Case {
        AppLanguage language;
        const char* detail;
        const char* discount;
    };
    const Case cases[] = {{AppLanguage::en, " • 1.5 pcs × ", " (7.50%)"},
                          {AppLanguage::hr, " • 1,5 kom × ", " (7,50%)"},
                          {AppLanguage::de, " • 1,5 Stk. × ", " (7,50%)"},
                          {AppLanguage::sl, " • 1,5 kos × ", " (7,50%)"}};
    for (const Case& test : cases) {
        // Must come before open(), so that the page is built in this language, and it ends with
        // the loop body, after the editor has been closed.
        LanguageScope scope{test.language};
        Offer offer = newOffer();
        offer.items = {offerItem(QStringLiteral("Ljepilo"), 1.5, 4)};
        // The percentage label uses two decimals for 7.5 and the language's own sign, while the
        // quantity of 1.5 keeps a single decimal. Only the unit word and the decimal sign differ
        // between the languages.
        offer.discountPercent = 7.5;
        OfferEditorPage* page = open(offer);
        const QString detail = page->itemCards()->cards().at(0)->detailLine();
        EXPECT_TRUE(detail.contains(QString::fromUtf8(test.detail))) << detail.toStdString();
        EXPECT_TRUE(page->totalsCard()->discountLine().label.endsWith(QString::fromUtf8(test.discount)))
            << page->totalsCard()->discountLine().label.toStdString();
        EXPECT_FALSE(page->hasUnsavedChanges()) << detail.toStdString(); // "7,50" reads back as 7.5
        page->goBack();
        ScreenHarness::settle();
    }
}

TEST_F(OfferEditorTest, ItemCardsShowStoredQuantityAndUnitAndDeleteRenumbers) {
    Offer offer = newOffer();
    // Units are stored under one code and translated for display: "m2" becomes m², and an item
    // without an explicit unit shows as pcs in English. The lines come to 25, 6 and 6.
    offer.items = {offerItem(QStringLiteral("Pločice"), 2, 12.5, QStringLiteral("m2")),
                   offerItem(QStringLiteral("Ljepilo"), 1.5, 4), offerItem(QStringLiteral("Fugiranje"), 3, 2)};
    OfferEditorPage* page = open(offer);
    QList<OfferItemCard*> cards = page->itemCards()->cards();
    ASSERT_EQ(cards.size(), 3);
    EXPECT_TRUE(cards[0]->detailLine().contains(QStringLiteral(" • 2.0 m² × ") + money(QStringLiteral("EUR"), 12.5)))
        << cards[0]->detailLine().toStdString();
    EXPECT_EQ(cards[0]->amountText(), money(QStringLiteral("EUR"), 25));
    EXPECT_TRUE(cards[1]->detailLine().contains(QStringLiteral(" 1.5 pcs × ")));
    EXPECT_EQ(cards[1]->menuButton()->accessibleName(), QStringLiteral("Ljepilo: Edit / Delete"));

    click(cards[0]->menuButton());
    ASSERT_TRUE(chooseInMenu(text::trc("delete")));
    ScreenHarness::settle();
    // The list held so far is a copy with three pointers, one of them for the deleted item, so it
    // has to be fetched again before any card is used.
    cards = page->itemCards()->cards();
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[0]->description(), QStringLiteral("Ljepilo"));
    // The second item has moved up, so its card must now report position 0 and name its own item
    // in the menu button. The subtotal drops from 37 to 12.
    EXPECT_EQ(cards[0]->index(), 0);
    EXPECT_EQ(cards[0]->menuButton()->accessibleName(), QStringLiteral("Ljepilo: Edit / Delete"));
    EXPECT_EQ(page->totalsCard()->subtotalLine().amount, money(QStringLiteral("EUR"), 12));
}

TEST_F(OfferEditorTest, ItemTypedInTheItemEditorIsAppended) {
    OfferEditorPage* page = open(newOffer());
    click(button("addItem"));
    auto* itemEditor = harness.topAs<OfferItemEditorPage>();
    ASSERT_TRUE(itemEditor);
    // The offer editor is still open underneath, so the lookups name the item editor as the page
    // to search. The quantity 4 and the price "2,5" give the 10 EUR checked at the end.
    QTest::keyClicks(byName<QLineEdit>(itemEditor, text::trc("itemName")), QStringLiteral("Glet"));
    QTest::keyClicks(byName<QLineEdit>(itemEditor, text::trc("quantity")), QStringLiteral("4"));
    QTest::keyClicks(byName<QLineEdit>(itemEditor, text::trc("unitPrice")), QStringLiteral("2,5"));
    click(byName<QPushButton>(itemEditor, text::trc("saveItem")));
    ScreenHarness::settle();
    EXPECT_EQ(harness.top(), page);
    ASSERT_EQ(page->itemCards()->cards().size(), 1);
    // Saving the item puts it in the working offer at once; the offer itself hasn't been saved at
    // this point.
    EXPECT_EQ(page->workingOffer().items[0].description, QStringLiteral("Glet"));
    EXPECT_EQ(page->totalsCard()->payableLine().amount, money(QStringLiteral("EUR"), 10));
}

TEST_F(OfferEditorTest, EditingAnItemInAnotherCurrencySwitchesTheWholeOfferUnconverted) {
    LanguageScope croatian(AppLanguage::hr); // only the Croatian item editor offers marks
    Offer offer = newOffer();
    offer.items = {offerItem(QStringLiteral("A"), 1, 10), offerItem(QStringLiteral("B"), 2, 20)};
    OfferEditorPage* page = open(offer);
    // A click on the card itself opens its item for editing; the menu button isn't needed for
    // that.
    click(page->itemCards()->cards()[0]);
    auto* itemEditor = harness.topAs<OfferItemEditorPage>();
    ASSERT_TRUE(itemEditor);
    chooseEntry(byName<QComboBox>(itemEditor, text::trc("currency")), text::trc("bam"));
    click(byName<QPushButton>(itemEditor, text::trc("saveItem")));
    ScreenHarness::settle();
    EXPECT_EQ(page->workingOffer().currency, QStringLiteral("BAM"));
    EXPECT_EQ(currencyBox()->currentText(), text::trc("bam"));
    // Only item A was edited, yet B follows into the new currency with its number untouched: 2 ×
    // 20 stays 40, now in BAM. An offer has one currency for all of its items.
    EXPECT_EQ(page->itemCards()->cards()[1]->amountText(), money(QStringLiteral("BAM"), 40));
}

TEST_F(OfferEditorTest, ScrollingPastTheCurrencyDropDownLeavesItAlone) {
    OfferEditorPage* page = open(newOffer());
    QComboBox* currency = currencyBox();
    // Puts the focus elsewhere, so the wheel event reaches a drop-down that the user isn't working
    // in, as when scrolling down the page.
    discountField()->setFocus();
    const QPoint centre = currency->rect().center();
    // An angle of -120 is one notch of the wheel downwards. A plain QComboBox can take that as a
    // step to the next entry, which here would turn EUR into BAM without the user noticing.
    QWheelEvent wheel(centre, currency->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(currency, &wheel);
    EXPECT_EQ(currency->currentText(), text::trc("eur"));
    EXPECT_EQ(page->chosenCurrency(), QStringLiteral("EUR"));
}

TEST_F(OfferEditorTest, CurrencyDropDownTakesEffectAtOnce) {
    Offer offer = newOffer();
    offer.items = {offerItem(QStringLiteral("A"), 1, 10)};
    Offer* previewed = nullptr;
    QPointer<ui::Page> preview;
    // Stands in for the real preview: it notes the address of the offer it is given and returns an
    // empty page. The QPointer becomes null once that page is deleted, so it can't be left
    // dangling.
    OfferEditorPage* page = open(offer, {}, [&](Offer& working, const CompanySettings&) {
        previewed = &working;
        preview = new ui::Page;
        return preview.data();
    });
    chooseEntry(currencyBox(), text::trc("bam"));
    EXPECT_EQ(page->chosenCurrency(), QStringLiteral("BAM"));
    // The totals follow the drop-down at once, the amounts unconverted.
    EXPECT_EQ(page->totalsCard()->payableLine().amount, money(QStringLiteral("BAM"), 10));
    EXPECT_EQ(page->totalsCard()->subtotalLine().amount, money(QStringLiteral("BAM"), 10));

    // Typed but not saved. Opening the preview has to carry the field's text into the working
    // offer first, otherwise the preview would show the old number.
    retype(field(text::trc("offerNumber")), QStringLiteral("09/05.24"));
    click(byName<QToolButton>(page, "Print Preview"));
    // The preview gets the working offer itself, synced.
    ASSERT_EQ(previewed, &page->workingOffer());
    EXPECT_EQ(previewed->number, QStringLiteral("09/05.24"));
    EXPECT_EQ(page->title(), text::trc("offerLabel") + QStringLiteral(" 09/05.24"));
    EXPECT_EQ(page->totalsCard()->payableLine().amount, money(QStringLiteral("BAM"), 10));
    preview->goBack();
    ScreenHarness::settle();
    EXPECT_EQ(harness.top(), page);
}

TEST_F(OfferEditorTest, AddManyTakesTheFirstCurrencyAndSkipsOtherCurrenciesAndDuplicates) {
    Offer offer = newOffer();
    offer.currency = QStringLiteral("BAM");
    offer.items = {offerItem(QStringLiteral("Pločice"), 1, 5, QStringLiteral("kom"), QStringLiteral("BAM"))};
    // With everything selected, the first entry sets the currency to EUR. "Fasada" is in BAM and
    // is left out. " Pločice " matches the existing item once its blanks are cut off, and the
    // second "Gletanje" repeats the one just added, despite its different quantity and price. That
    // makes one added and two duplicates.
    const PriceList prices = {priceEntry(QStringLiteral("Gletanje"), 2, 15, QStringLiteral("EUR")),
                              priceEntry(QStringLiteral("Fasada"), 1, 9, QStringLiteral("BAM")),
                              priceEntry(QStringLiteral(" Pločice "), 1, 7, QStringLiteral("EUR")),
                              priceEntry(QStringLiteral("Gletanje"), 5, 99, QStringLiteral("EUR"))};
    OfferEditorPage* page = open(offer, prices);

    // Back from the picker changes nothing.
    click(button("addMany"));
    harness.top()->goBack();
    ScreenHarness::settle();
    EXPECT_EQ(page->workingOffer().currency, QStringLiteral("BAM"));
    EXPECT_EQ(page->workingOffer().items.size(), 1);

    click(button("addMany"));
    auto* picker = harness.topAs<MultiPricePickerPage>();
    ASSERT_TRUE(picker);
    click(byName<QToolButton>(picker, text::trc("selectAll")));
    click(picker->addButton());
    ScreenHarness::settle();
    EXPECT_EQ(page->workingOffer().currency, QStringLiteral("EUR"));
    EXPECT_EQ(currencyBox()->currentText(), text::trc("eur"));
    const QList<OfferItem>& items = page->workingOffer().items;
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[1].description, QStringLiteral("Gletanje"));
    EXPECT_EQ(items[1].quantity, 2);
    // The entry brings its own quantity and price: 2 × 15.00 is 30.00, or 3000 cents. The 99 of
    // the repeated entry must not show up here.
    EXPECT_EQ(lineAmount(items[1]), Cents(3000));
    EXPECT_EQ(items[0].unitPrice, 5); // kept, not converted
    // The skipped entries are said, so they do not look lost; the other currency's is not.
    EXPECT_EQ(page->messageBar()->text(), QStringLiteral("1 added, 2 were already in the offer"));
}

TEST_F(OfferEditorTest, AddManySaysInEachLanguageHowManyWereAlreadyThere) {
    // One duplicate and three additions, so these texts use the singular for the skipped entry;
    // the previous test has the plural in English.
    const struct {
        AppLanguage language;
        const char* message;
    } cases[] = {
        {AppLanguage::hr, "3 dodane, 1 je već bila u ponudi"},
        {AppLanguage::en, "3 added, 1 was already in the offer"},
        {AppLanguage::de, "3 hinzugefügt, 1 war bereits im Angebot"},
        {AppLanguage::it, "3 aggiunte, 1 era già nell’offerta"},
        {AppLanguage::sl, "3 dodane, 1 je bila že v ponudbi"},
    };
    for (const auto& c : cases) {
        LanguageScope scope(c.language);
        Offer offer = newOffer();
        offer.items = {offerItem(QStringLiteral("Fuga"), 1, 5)};
        PriceList prices;
        for (const char* name : {"Fuga", "Boja", "Gletanje", "Silikon"})
            prices.append(priceEntry(QString::fromUtf8(name), 1, 5, QStringLiteral("EUR")));
        OfferEditorPage* page = open(offer, prices);
        // The methods are called directly, so the loop doesn't depend on finding translated
        // buttons. "Fuga" is already in the offer, which makes 1 + 3 = 4 items.
        page->_addMultipleFromPriceList();
        auto* picker = harness.topAs<MultiPricePickerPage>();
        ASSERT_TRUE(picker);
        picker->_selectAll();
        picker->_addSelected();
        ScreenHarness::settle();
        EXPECT_EQ(page->workingOffer().items.size(), 4);
        EXPECT_EQ(page->messageBar()->text().toStdString(), c.message);
        page->goBack();
        ScreenHarness::settle();
    }
}

TEST_F(OfferEditorTest, AddManyWithNothingSkippedSaysNothing) {
    OfferEditorPage* page = open(newOffer(), {priceEntry(QStringLiteral("Boja"), 1, 5, QStringLiteral("EUR"))});
    page->_addMultipleFromPriceList();
    auto* picker = harness.topAs<MultiPricePickerPage>();
    ASSERT_TRUE(picker);
    picker->_selectAll();
    picker->_addSelected();
    ScreenHarness::settle();
    EXPECT_EQ(page->workingOffer().items.size(), 1);
    // One item was added, but that alone is visible in the list. The bar appears only when there
    // are skipped duplicates to explain.
    EXPECT_FALSE(page->messageBar()->isVisibleTo(page));
}

TEST_F(OfferEditorTest, LanguageChangeRetranslatesTheOpenEditorAndKeepsWhatWasTyped) {
    Offer offer = newOffer();
    offer.items = {offerItem(QStringLiteral("A"), 1, 10)};
    OfferEditorPage* page = open(offer);
    retype(field(text::trc("nameOrCompany")), QStringLiteral("Typed"));
    retype(discountField(), QStringLiteral("10"));

    LanguageScope german(AppLanguage::de);
    // Changing the language scope alters only what text::trc returns. The open page redraws its
    // texts when it receives this event, which is sent to it directly here.
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(page, &change);
    EXPECT_EQ(page->title(), text::trc("offerLabel") + QStringLiteral(" 03/05.24"));
    // The field is looked up by its German label, so this line checks two things: the label was
    // translated, and the typed text survived.
    EXPECT_EQ(field(text::trc("nameOrCompany"))->text(), QStringLiteral("Typed"));
    EXPECT_TRUE(page->totalsCard()->discountLine().label.startsWith(text::trc("discount")));
    EXPECT_EQ(page->totalsCard()->payableLine().label, text::trc("payable"));
    // The item keeps its stored type "Materijal" in every language; only the word shown for it
    // changes.
    EXPECT_TRUE(page->itemCards()->cards()[0]->detailLine().startsWith(displayType(QStringLiteral("Materijal"))));
    EXPECT_TRUE(button("addMany"));
    EXPECT_EQ(currencyBox()->itemText(1), text::trc("bam"));
}

} // namespace

TEST_F(OfferEditorTest, StatusIsChosenInTheEditorAndFollowsAnExportOfThePreview) {
    Offer offer = newOffer();
    offer.status = OfferStatus::sent;
    Offer* previewed = nullptr;
    QPointer<ui::Page> preview;
    // Keeps the address of the working offer so that the test can change it while the preview is
    // open.
    OfferEditorPage* page = open(offer, {}, [&](Offer& working, const CompanySettings&) {
        previewed = &working;
        preview = new ui::Page;
        return preview.data();
    });
    QComboBox* status = byName<QComboBox>(page, text::trc("offerStatus"));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->currentText(), QStringLiteral("Sent"));
    EXPECT_EQ(status->count(), 4);

    chooseEntry(status, QStringLiteral("Draft"));
    click(byName<QToolButton>(page, "Print Preview"));
    ASSERT_TRUE(previewed);
    EXPECT_EQ(previewed->status, OfferStatus::draft);
    previewed->status = OfferStatus::sent; // what an export does to the working offer
    preview->goBack();
    ScreenHarness::settle();
    // The status changed in the working offer while the editor was covered, so the drop-down must
    // be refreshed on return. If it still said "Draft", the next sync would write that back over
    // the new status.
    EXPECT_EQ(status->currentText(), QStringLiteral("Sent"));

    // A choice made after the refresh still wins: the saved offer gets the status last picked by
    // the user.
    chooseEntry(status, QStringLiteral("Accepted"));
    page->_save();
    ScreenHarness::settle();
    ASSERT_TRUE(outcome->result);
    EXPECT_EQ(outcome->result->status, OfferStatus::accepted);
}

TEST_F(OfferEditorTest, DuplicateInTheTitleBarHandsOverTheWorkingOfferAsItStands) {
    OfferEditorPage* page = open(newOffer());
    EXPECT_FALSE(byName<QToolButton>(page, text::trc("duplicate"))); // only when the home screen can open one

    std::optional<Offer> handed;
    EditorHooks hooks;
    // Copies the offer at the moment of the click, so what is checked below is what the hook
    // received, not the editor's later state.
    hooks.duplicate = [&handed](const Offer& offer) { handed = offer; };
    page->setHooks(hooks);
    QToolButton* duplicate = byName<QToolButton>(page, text::trc("duplicate"));
    ASSERT_TRUE(duplicate);
    EXPECT_EQ(duplicate->toolTip(), text::trc("duplicate"));
    field(text::trc("nameOrCompany"))->setText(QStringLiteral("  Ana Čebašek "));
    click(duplicate);
    ASSERT_TRUE(handed);
    // The fields are synced and trimmed before the hook runs, so the hook gets typed text that was
    // never saved.
    EXPECT_EQ(handed->client, QStringLiteral("Ana Čebašek"));
    EXPECT_FALSE(outcome->done); // the editor stays open
}
