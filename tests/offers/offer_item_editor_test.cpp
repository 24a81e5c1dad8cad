// The line item editor: initial values, the two input messages, number reading, the free unit,
// the Croatian-only currency and filling the form from the price list.

#include "offers/offer_item_editor_page.h"

#include "screen_harness.h"

#include "core/catalogue.h"
#include "core/formatting.h"
#include "offers/price_picker_card.h"
#include "offers/price_picker_page.h"
#include "ui/message_bar.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace merivo;
using namespace merivo::test;

namespace {

// Works like the offer editor's fixture: open() starts a form, the helpers find widgets on the top
// page by translated name, and `outcome` holds the saved item. The helpers here take translation
// keys, not the shown text.
class OfferItemEditorTest : public ::testing::Test {
protected:
    LanguageScope language{AppLanguage::en};

    // std::nullopt opens an empty form for a new item, while a given item fills the form with its
    // values. The page title and the starting numbers depend on which it is.
    OfferItemEditorPage* open(std::optional<OfferItem> item, const PriceList& prices = {}) {
        auto* page = new OfferItemEditorPage(std::move(item), prices, harness.navigator());
        outcome = harness.launch<OfferItem>(page);
        return page;
    }
    QLineEdit* field(const char* key) { return byName<QLineEdit>(harness.top(), text::trc(key)); }
    // The label carries the currency sign, so this finds the field only while the price is in
    // euro. With marks chosen the label ends in " (KM)", and tests build that name themselves.
    QLineEdit* priceField() { return field("unitPrice"); }
    QComboBox* box(const char* key) { return byName<QComboBox>(harness.top(), text::trc(key)); }
    // Gives the text only while the bar is visible, so a message left in a hidden bar doesn't
    // count as shown.
    QString message() {
        return harness.top()->messageBar()->isVisibleTo(harness.top()) ? harness.top()->messageBar()->text()
                                                                       : QString();
    }
    void save() {
        click(byName<QPushButton>(harness.top(), text::trc("saveItem")));
        ScreenHarness::settle();
    }

    ScreenHarness harness;
    std::shared_ptr<Outcome<OfferItem>> outcome;
};

// Lives in this file's unnamed namespace, so it can't clash with the helper of the same name in
// the offer editor's tests.
void chooseEntry(QComboBox* combo, const QString& shown) {
    const int target = combo->findText(shown);
    ASSERT_GE(target, 0) << shown.toStdString();
    combo->setFocus();
    // Counted steps: choosing an entry may redraw the drop-down with another one shown.
    for (int at = combo->currentIndex(); at != target; at += at < target ? 1 : -1)
        QTest::keyClick(combo, at < target ? Qt::Key_Down : Qt::Key_Up);
}

TEST_F(OfferItemEditorTest, NewItemOpensEmptyWithPiecesMaterialAndEuro) {
    OfferItemEditorPage* page = open(std::nullopt);
    EXPECT_EQ(page->title(), text::trc("newItem"));
    EXPECT_EQ(field("itemName")->text(), QString());
    EXPECT_EQ(field("quantity")->text(), QString());
    EXPECT_EQ(priceField()->text(), QString());
    EXPECT_EQ(box("unit")->currentText(), displayUnit(QStringLiteral("kom")));
    EXPECT_EQ(box("type")->currentText(), text::trc("material"));
    // The currency is set even though its drop-down is hidden in English, so a saved item has one
    // without the user choosing it.
    EXPECT_EQ(page->chosenCurrency(), QStringLiteral("EUR"));
    EXPECT_FALSE(box("currency")->isVisibleTo(page)); // English interface
}

TEST_F(OfferItemEditorTest, SavingChecksNameBeforeQuantityAndReadsNumbers) {
    struct Case {
        const char* name;
        const char* quantity;
        const char* price;
        const char* messageKey; // nullptr: saved
        double savedQuantity;
        double savedPrice;
    };
    // The name is checked first: an all-empty form complains only about the name. A quantity must
    // be above zero, while a price may be empty (saved as 0) or negative. "1e999" overflows a
    // double and counts as no number, but 1e13 is readable and merely too large. "1.234,5" and
    // "1,234.5" both mean 1234.5: the later of the two signs is the decimal one.
    const Case cases[] = {
        {"", "", "", "enterName", 0, 0},
        {"   ", "2", "1", "enterName", 0, 0},
        {"Glet", "0", "1", "enterQuantity", 0, 0},
        {"Glet", "-1", "1", "enterQuantity", 0, 0},
        {"Glet", "", "1", "enterQuantity", 0, 0},
        {"Glet", "abc", "1", "enterQuantity", 0, 0},
        {"Glet", "1e999", "1", "enterQuantity", 0, 0},
        {"Glet", "2,5", "12,50", nullptr, 2.5, 12.5},
        {"Glet", "1", "", nullptr, 1, 0},
        {"Glet", "1", "-3", nullptr, 1, -3},
        // Sizes no contractor uses are refused where they are typed; up to 10^12 is taken.
        {"Glet", "1e13", "1", "numberTooLarge", 0, 0},
        {"Glet", "1", "-2e12", "numberTooLarge", 0, 0},
        {"Glet", "1e300", "1e300", "numberTooLarge", 0, 0},
        {"Glet", "1000000000000", "1.000.000.000.000", nullptr, 1e12, 1e12},
        {"Glet", "1.234,5", "1,234.5", nullptr, 1234.5, 1234.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "|" + c.quantity + "|" + c.price);
        // A new form for each case, so no text or message carries over. A saved form closes
        // itself; a refused one stays open and has to be left with goBack() before the next case.
        open(std::nullopt);
        QTest::keyClicks(field("itemName"), QString::fromUtf8(c.name));
        QTest::keyClicks(field("quantity"), QString::fromUtf8(c.quantity));
        QTest::keyClicks(priceField(), QString::fromUtf8(c.price));
        save();
        if (c.messageKey) {
            EXPECT_FALSE(outcome->done);
            EXPECT_EQ(message(), text::trc(c.messageKey));
            EXPECT_EQ(field("itemName")->text(), QString::fromUtf8(c.name)); // the form stays as typed
            harness.top()->goBack();
        } else {
            ASSERT_TRUE(outcome->result);
            EXPECT_EQ(outcome->result->quantity, c.savedQuantity);
            EXPECT_EQ(outcome->result->unitPrice, c.savedPrice);
            EXPECT_EQ(outcome->result->unit, QStringLiteral("kom"));
        }
        ScreenHarness::settle();
    }
}

TEST_F(OfferItemEditorTest, NumberFieldsSayAtOnceWhatIsWrongWithTheirText) {
    OfferItemEditorPage* page = open(std::nullopt);
    // Returns the description only if a visible label says the same, so screen readers and sighted
    // users get the same message. If the description has no such label, "(not shown)" comes back
    // and the comparison fails.
    auto shownBeside = [page](QLineEdit* edit) {
        QString said = edit->accessibleDescription();
        for (QLabel* label : page->findChildren<QLabel*>()) {
            if (label->text() == said && label->isVisibleTo(page))
                return said;
        }
        return said.isEmpty() ? QString() : QStringLiteral("(not shown)");
    };
    // An empty field isn't a fault while typing, although saving refuses an empty quantity.
    // "1.234.5" is no valid number, whereas "1.234,5" is, and "2e12" is readable but above the
    // limit of 10^12.
    const struct {
        const char* typed;
        const char* messageKey; // nullptr: nothing to say
    } cases[] = {{"", nullptr},
                 {"xyz", "numberUnreadable"},
                 {"1.234,5", nullptr},
                 {"1.234.5", "numberUnreadable"},
                 {"2e12", "numberTooLarge"},
                 {"-0", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        for (QLineEdit* edit : {field("quantity"), priceField()}) {
            edit->clear();
            QTest::keyClicks(edit, QString::fromUtf8(c.typed));
            EXPECT_EQ(shownBeside(edit), c.messageKey ? text::trc(c.messageKey) : QString());
        }
    }
    // Leaves a message standing while the language changes. The German text is written out below
    // to prove that the message already shown is translated, not just the next one.
    priceField()->setText(QStringLiteral("xyz"));
    LanguageScope german(AppLanguage::de);
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(page, &change);
    EXPECT_EQ(priceField()->accessibleDescription(), QStringLiteral("Das ist keine Zahl."));
}

TEST_F(OfferItemEditorTest, OtherUnitShowsTheFreeFieldAndAnEmptyUnitIsSavedAsPieces) {
    OfferItemEditorPage* page = open(std::nullopt);
    // Passes whether the free field is missing or only hidden at this point.
    EXPECT_FALSE(field("unit") && field("unit")->isVisibleTo(page));
    chooseEntry(box("unit"), text::trc("otherUnit"));
    // The drop-down and the free field share the label "unit": the free field is the line edit.
    QLineEdit* freeUnit = field("unit");
    ASSERT_TRUE(freeUnit);
    EXPECT_TRUE(freeUnit->isVisibleTo(page));
    EXPECT_EQ(freeUnit->text(), QString());
    // With a free unit the drop-down shows no entry at all; its current index is -1, not that of
    // the "other" entry just picked.
    EXPECT_EQ(box("unit")->currentIndex(), -1);
    QTest::keyClicks(field("itemName"), QStringLiteral("Rad"));
    QTest::keyClicks(field("quantity"), QStringLiteral("1"));
    save();
    ASSERT_TRUE(outcome->result);
    EXPECT_EQ(outcome->result->unit, QStringLiteral("kom"));
}

TEST_F(OfferItemEditorTest, ExistingItemShowsItsValuesWithAFreeUnit) {
    OfferItem item;
    item.description = QStringLiteral("Rad");
    item.type = QStringLiteral("Rad / ruke");
    item.quantity = 3;
    item.unit = QStringLiteral("h");
    item.unitPrice = 12.5;
    OfferItemEditorPage* page = open(item);
    EXPECT_EQ(page->title(), text::trc("editItem"));
    // Quantity and price are written differently: 3 shows at least one decimal, the price two. The
    // unit "h" goes into the free field, as it isn't an entry of the drop-down.
    EXPECT_EQ(field("quantity")->text(), QStringLiteral("3.0"));
    EXPECT_EQ(priceField()->text(), QStringLiteral("12.50"));
    EXPECT_EQ(field("unit")->text(), QStringLiteral("h"));
    EXPECT_EQ(box("unit")->currentIndex(), -1);
    EXPECT_EQ(box("type")->currentText(), text::trc("labor"));
    save();
    ASSERT_TRUE(outcome->result);
    // The type is shown translated but saved as the stored text, so opening and saving an item
    // doesn't alter it.
    EXPECT_EQ(outcome->result->type, QStringLiteral("Rad / ruke"));
    EXPECT_EQ(outcome->result->unit, QStringLiteral("h"));
}

TEST_F(OfferItemEditorTest, NumbersAreShownWithTheLanguagesDecimalSignAndReadBackAlike) {
    LanguageScope croatian{AppLanguage::hr};
    OfferItem item;
    item.description = QStringLiteral("Fuga");
    item.quantity = 1.25;
    item.unitPrice = 1234.5;
    OfferItemEditorPage* page = open(item);
    EXPECT_EQ(field("quantity")->text(), QStringLiteral("1,25"));
    // No grouping sign is written for the thousands. The shown "1,25" and "1234,50" must read back
    // as 1.25 and 1234.5, otherwise an untouched form would count as changed.
    EXPECT_EQ(priceField()->text(), QStringLiteral("1234,50"));
    EXPECT_FALSE(page->hasUnsavedChanges());
    save();
    ASSERT_TRUE(outcome->result);
    EXPECT_EQ(outcome->result->quantity, 1.25);
    EXPECT_EQ(outcome->result->unitPrice, 1234.5);
}

TEST_F(OfferItemEditorTest, MarksAreOfferedOnlyInTheCroatianInterface) {
    OfferItem item;
    item.description = QStringLiteral("Fasada");
    item.quantity = 1;
    item.currency = QStringLiteral("BAM");
    {
        // Limited to this block, so the second open() runs in English again with the same BAM
        // item.
        LanguageScope croatian(AppLanguage::hr);
        OfferItemEditorPage* page = open(item);
        EXPECT_TRUE(box("currency")->isVisibleTo(page));
        EXPECT_EQ(box("currency")->currentText(), text::trc("bam"));
        const QString label = text::trc("unitPrice").remove(QStringLiteral(" (€)")) + QStringLiteral(" (KM)");
        EXPECT_TRUE(byName<QLineEdit>(page, label));
        page->goBack();
        ScreenHarness::settle();
    }
    open(item);
    EXPECT_FALSE(box("currency")->isVisibleTo(harness.top()));
    save();
    ASSERT_TRUE(outcome->result);
    // The English form has no currency choice, so the item is saved in EUR even though it came in
    // with BAM.
    EXPECT_EQ(outcome->result->currency, QStringLiteral("EUR"));
}

TEST_F(OfferItemEditorTest, PriceListEntryFillsTheFormAndAZeroPriceKeepsTheTypedOne) {
    LanguageScope croatian(AppLanguage::hr);
    PriceItem free;
    free.name = QStringLiteral("Zidanje");
    free.type = QStringLiteral("Rad / ruke");
    free.unit = QStringLiteral("m3");
    free.quantity = 3;
    // A price of zero means that the entry has none to offer, so it must not wipe out the 7 typed
    // beforehand. Its other values, currency included, do replace those of the form.
    free.price = 0;
    free.currency = QStringLiteral("BAM");
    OfferItemEditorPage* page = open(std::nullopt, {free});
    QTest::keyClicks(priceField(), QStringLiteral("7"));

    click(byName<QPushButton>(page, text::trc("priceListChoose")));
    auto* picker = harness.topAs<PricePickerPage>();
    ASSERT_TRUE(picker);
    click(picker->cards()[0]);
    ScreenHarness::settle();
    ASSERT_EQ(harness.top(), page);
    EXPECT_EQ(field("itemName")->text(), QStringLiteral("Zidanje"));
    EXPECT_EQ(field("quantity")->text(), QStringLiteral("3,00")); // the Croatian decimal comma
    EXPECT_EQ(box("unit")->currentText(), displayUnit(QStringLiteral("m3")));
    EXPECT_EQ(box("type")->currentText(), text::trc("labor"));
    EXPECT_EQ(page->chosenCurrency(), QStringLiteral("BAM"));
    // Taking over BAM has changed the field's label, so priceField() no longer fits. The text is
    // still "7", exactly as typed and not reformatted to two decimals.
    const QString bamLabel = text::trc("unitPrice").remove(QStringLiteral(" (€)")) + QStringLiteral(" (KM)");
    EXPECT_EQ(byName<QLineEdit>(page, bamLabel)->text(), QStringLiteral("7"));

    // Back from the picker changes nothing.
    click(byName<QPushButton>(page, text::trc("priceListChoose")));
    harness.top()->goBack();
    ScreenHarness::settle();
    EXPECT_EQ(field("itemName")->text(), QStringLiteral("Zidanje"));
}

} // namespace
