// The two price list pickers: the single picker closes with the tapped entry; the multi picker
// counts its choices, colours its cards and returns them in price list order.

#include "offers/multi_price_picker_page.h"
#include "offers/price_picker_page.h"

#include "screen_harness.h"

#include "core/catalogue.h"
#include "core/formatting.h"
#include "offers/price_picker_card.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace merivo;
using namespace merivo::test;

namespace {

// Opens both price list pickers on the same three entries and follows a choice from the tapped
// card to the outcome the opener receives. The single picker closes on the first tap, whereas the
// multi picker gathers choices until its add button is pressed. Going back from the single picker
// closes it without a result. Results are read only after the event loop has run, because the
// opener resumes from there. With no entries, both pages show a hint instead.
PriceList threeEntries() {
    PriceList prices;
    for (const char* name : {"Gletanje", "Bojanje", "Fasada"}) {
        PriceItem entry;
        entry.name = QString::fromUtf8(name);
        entry.unit = QStringLiteral("m2");
        entry.quantity = 1;
        entry.price = 4.5;
        prices.append(entry);
    }
    // One entry differs in currency, so a card that ignored its entry's own currency would be
    // caught.
    prices[2].currency = QStringLiteral("BAM");
    return prices;
}

class PricePickersTest : public ::testing::Test {
protected:
    // Set before the harness is built and restored after it is gone, so the pages live entirely in
    // English.
    LanguageScope language{AppLanguage::en};
    ScreenHarness harness;
};

TEST_F(PricePickersTest, SinglePickerClosesWithTheTappedEntryOrNothingOnBack) {
    auto* picker = new PricePickerPage(threeEntries());
    auto outcome = harness.launch<PriceItem>(picker);
    EXPECT_EQ(picker->title(), text::trc("priceListChoose"));
    ASSERT_EQ(picker->cards().size(), 3);
    // threeEntries() sets no type, so "Materijal" is what an entry shows by default.
    EXPECT_EQ(picker->cards()[2]->detail(),
              displayType(QStringLiteral("Materijal")) + QStringLiteral(" • ") + displayUnit(QStringLiteral("m2")));
    EXPECT_EQ(picker->cards()[2]->accessibleDescription(),
              picker->cards()[2]->detail() + QStringLiteral(", ") + money(QStringLiteral("BAM"), 4.5));
    click(picker->cards()[1]);
    ScreenHarness::settle(); // the opener resumes from the event loop
    ASSERT_TRUE(outcome->done && outcome->result);
    EXPECT_EQ(outcome->result->name, QStringLiteral("Bojanje"));
    ScreenHarness::settle();

    outcome = harness.launch<PriceItem>(new PricePickerPage(threeEntries()));
    // Goes through the harness because no pointer to the second page was kept.
    harness.top()->goBack();
    ScreenHarness::settle();
    EXPECT_TRUE(outcome->done);
    EXPECT_FALSE(outcome->result);
}

TEST_F(PricePickersTest, MultiPickerCountsChoicesAndColoursCards) {
    auto* picker = new MultiPricePickerPage(threeEntries());
    auto outcome = harness.launch<PriceList>(picker);
    QPushButton* add = picker->addButton();
    // Spells out the QString return type: with Qt's string builder switched on, a deduced type
    // would be an unevaluated expression that may refer to temporaries already gone.
    const auto addText = [](int count) -> QString {
        return text::trc("addSelected") + QStringLiteral(" (") + QString::number(count) + QStringLiteral(")");
    };
    EXPECT_EQ(add->text(), addText(0));
    EXPECT_FALSE(add->isEnabled());
    // The colour of a card not chosen, written as alpha, red, green, blue. A chosen card turns to
    // 0xFFFFE7DD.
    EXPECT_EQ(picker->cards()[0]->background(), QColor::fromRgba(0xFFEFF5FC));

    click(picker->cards()[0]);             // tapping the card
    click(picker->cards()[2]->checkBox()); // or its check box
    EXPECT_EQ(add->text(), addText(2));
    EXPECT_TRUE(add->isEnabled());
    EXPECT_EQ(picker->cards()[0]->background(), QColor::fromRgba(0xFFFFE7DD));
    EXPECT_TRUE(picker->cards()[2]->checkBox()->isChecked());
    // The card was chosen by tapping it and is released by its check box, so both must act on one
    // state: the count goes from 2 to 1.
    click(picker->cards()[0]->checkBox());
    EXPECT_EQ(add->text(), addText(1));

    // Starts with one card already chosen: the count must become 3, so that card is neither
    // counted twice nor switched off.
    click(byName<QToolButton>(picker, text::trc("selectAll")));
    EXPECT_EQ(add->text(), addText(3));
    click(picker->clearButton());
    EXPECT_EQ(add->text(), addText(0));
    EXPECT_FALSE(add->isEnabled());
    for (PricePickerCard* card : picker->cards()) {
        EXPECT_FALSE(card->checkBox()->isChecked());
        EXPECT_EQ(card->background(), QColor::fromRgba(0xFFEFF5FC));
    }
    EXPECT_FALSE(outcome->done);
}

TEST_F(PricePickersTest, MultiPickerReturnsChoicesInPriceListOrder) {
    auto* picker = new MultiPricePickerPage(threeEntries());
    auto outcome = harness.launch<PriceList>(picker);
    // Tapped in reverse, third then first, so that returning them in tap order would fail. The
    // names are not alphabetical either, which rules out sorting by name for the list as a whole.
    click(picker->cards()[2]);
    click(picker->cards()[0]);
    click(picker->addButton());
    ScreenHarness::settle();
    ASSERT_TRUE(outcome->done && outcome->result);
    ASSERT_EQ(outcome->result->size(), 2);
    EXPECT_EQ(outcome->result->at(0).name, QStringLiteral("Gletanje"));
    EXPECT_EQ(outcome->result->at(1).name, QStringLiteral("Fasada"));
}

} // namespace

TEST_F(PricePickersTest, AnEmptyPriceListSaysWherePricesAreAdded) {
    for (AppLanguage language : allAppLanguages) {
        LanguageScope scope(language);
        // The casts give both list elements one type: a braced list of two different pointer types
        // cannot be deduced in a range-for.
        for (ui::Page* picker :
             {static_cast<ui::Page*>(new PricePickerPage({})), static_cast<ui::Page*>(new MultiPricePickerPage({}))}) {
            harness.open(picker);
            auto* hint = picker->findChild<QLabel*>(QStringLiteral("emptyPriceList"));
            ASSERT_TRUE(hint);
            EXPECT_TRUE(hint->isVisibleTo(picker));
            EXPECT_EQ(hint->text(), text::trc("emptyPriceListHint"));
            // It names the screen and the section where prices are added, as they are called there.
            EXPECT_TRUE(hint->text().contains(text::trc("settings")));
            EXPECT_TRUE(hint->text().contains(text::trc("priceList")));
            // Closes each page before the next opens, so the six or more pages of this loop do not
            // pile up.
            picker->goBack();
            ScreenHarness::settle();
        }
    }
    auto outcome = harness.launch<PriceItem>(new PricePickerPage(threeEntries()));
    // The counter-check: a list with entries must not carry the hint label at all, not merely hide
    // it.
    EXPECT_FALSE(harness.top()->findChild<QLabel*>(QStringLiteral("emptyPriceList")));
}
