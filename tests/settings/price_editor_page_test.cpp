// The price entry editor: initial values, the unit and currency drop-downs, and the fallbacks of
// saving.

#include "settings/price_editor_page.h"

#include "screen_driving.h"

#include "core/catalogue.h"
#include "fakes/wait_for_task.h"
#include "ui/message_bar.h"
#include "ui/navigator.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace merivo;
using namespace Qt::StringLiterals;
using merivo::test::named;
using merivo::test::shows;

namespace {

// Drives a PriceEditorPage through a real navigator window, finding its controls by accessible
// name and comparing the PriceItem it hands back. Each test builds a stored item with entry(), or
// passes none for a new one, and open() pushes the page and keeps the pending answer in `outcome`.
// save() clicks the save button and uses that answer up, so a second save needs a second open().
// Tests that open several pages delete the navigator in between, and TearDown deletes the last
// one. The app language is a global that open() sets and TearDown puts back to Croatian.
PriceItem entry(const QString& unit = u"kom"_s, double quantity = 3, const QString& currency = u"EUR"_s) {
    PriceItem item;
    item.name = u"Tiling"_s;
    item.type = u"Rad / ruke"_s;
    item.unit = unit;
    item.quantity = quantity;
    item.price = 12.5;
    item.currency = currency;
    return item;
}

class PriceEditorTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Tests that delete the window themselves at the end of a loop leave null here, which
        // makes this a no-op.
        delete navigator;
        currentAppLanguage = AppLanguage::hr;
    }

    // An empty `item` opens the editor for a new entry. The language is set before the page is
    // built, so that its labels and the text::trc lookups of the test agree.
    void open(std::optional<PriceItem> item, AppLanguage language = AppLanguage::hr) {
        currentAppLanguage = language;
        navigator = new ui::Navigator;
        navigator->setRoot(new ui::Page);
        navigator->resize(700, 700);
        navigator->QWidget::show();
        page = new PriceEditorPage(std::move(item));
        // Replaces the task of an earlier open(), which save() has already moved from or which was
        // left unanswered.
        outcome.emplace(navigator->push<PriceItem>(page));
    }

    QLineEdit* field(const QString& label) const { return named<QLineEdit>(page, label); }
    // Takes a catalogue key, whereas field() takes the finished label, because the price label
    // also carries the currency.
    QComboBox* box(const char* labelKey) const { return named<QComboBox>(page, text::trc(labelKey)); }
    // The suffix goes through fromUtf8 because it may hold a character outside ASCII, as in "
    // (€)".
    QString priceLabel(const char* suffix) const { return text::trc("price") + QString::fromUtf8(suffix); }

    // Only for a form that will be accepted: it waits for the page's answer, and a refused save
    // gives none. Tests of a refusal click the button themselves.
    std::optional<PriceItem> save() {
        QTest::mouseClick(named<QPushButton>(page, text::trc("saveItem")), Qt::LeftButton);
        return merivo::test::waitForTask(std::move(*outcome));
    }

    ui::Navigator* navigator = nullptr;
    // Becomes null by itself when the page is destroyed, so it does not dangle after the navigator
    // is deleted.
    QPointer<PriceEditorPage> page;
    std::optional<QCoro::Task<std::optional<PriceItem>>> outcome;
};

TEST_F(PriceEditorTest, NewEntryOpensEmptyAndSavesWithItsFallbacks) {
    open(std::nullopt);
    EXPECT_EQ(page->title(), text::trc("newPrice"));
    EXPECT_TRUE(field(text::trc("priceName"))->text().isEmpty());
    EXPECT_TRUE(field(priceLabel(" (€)"))->text().isEmpty());
    EXPECT_EQ(box("unit")->currentData().toString(), u"kom"_s);
    EXPECT_EQ(box("type")->currentData().toString(), u"Materijal"_s);
    EXPECT_EQ(box("currency")->currentData().toString(), u"EUR"_s);
    EXPECT_FALSE(shows(page, text::trc("otherUnit")));

    // Only the name is filled in, so every other saved value is a fallback: the blank price
    // becomes 0 and the quantity 1. The spaces around the name are dropped.
    field(text::trc("priceName"))->setText(u"  Tile  "_s);
    const std::optional<PriceItem> saved = save();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->name, u"Tile"_s);
    EXPECT_EQ(saved->type, u"Materijal"_s);
    EXPECT_EQ(saved->unit, u"kom"_s);
    EXPECT_EQ(saved->quantity, 1);
    EXPECT_EQ(saved->price, 0);
    EXPECT_EQ(saved->currency, u"EUR"_s);
}

TEST_F(PriceEditorTest, BlankNameIsRefusedAndTheFormStays) {
    open(entry());
    // A null string and one of spaces only are both blank, since the name is trimmed before it is
    // judged.
    for (const QString& name : {QString(), u"   "_s}) {
        field(text::trc("priceName"))->setText(name);
        QTest::mouseClick(named<QPushButton>(page, text::trc("saveItem")), Qt::LeftButton);
        // The page has not answered its opener, so the same form can be filled in and tried again
        // in the next round.
        EXPECT_FALSE(page->isFinished());
        EXPECT_EQ(page->messageBar()->text(), text::trc("enterName"));
    }
    EXPECT_EQ(field(priceLabel(" (€)"))->text(), u"12,50"_s); // the Croatian decimal comma
}

namespace {
// Looks for a label by its text, not its accessible name. isVisibleTo() asks whether the label
// would show if the page did, so a hidden label with the right text does not count.
bool labelShown(const QWidget* page, const QString& text) {
    for (const QLabel* label : page->findChildren<QLabel*>()) {
        if (label->text() == text && label->isVisibleTo(page))
            return true;
    }
    return false;
}
} // namespace

TEST_F(PriceEditorTest, TypedPriceFollowsTheSharedNumberReader) {
    // An unreadable price still saves as 0, but the field says so beside itself as soon as it is typed.
    const QString unreadable = text::tr(u"numberUnreadable", AppLanguage::hr);
    // An empty `besideTheField` means that no message is expected. The dot groups thousands and
    // the comma starts the decimals, so "1.234,56" reads as 1234.56. "1e999" is beyond the range
    // of a double and counts as unreadable, while an empty field is simply 0 with no message.
    const struct {
        QString typed;
        double saved;
        QString besideTheField;
    } cases[] = {{u"12,50"_s, 12.5, {}},
                 {u" -3 "_s, -3, {}},
                 {u"1.234,56"_s, 1234.56, {}},
                 {u"1e999"_s, 0, unreadable},
                 {u"inf"_s, 0, unreadable},
                 {u"nan"_s, 0, unreadable},
                 {u""_s, 0, {}},
                 {u"2e3"_s, 2000, {}},
                 {u"12 kn"_s, 0, unreadable},
                 {u"xyz"_s, 0, unreadable},
                 {u"-1e12"_s, -1e12, {}}};
    for (const auto& c : cases) {
        open(entry());
        QLineEdit* price = field(priceLabel(" (€)"));
        price->setText(c.typed);
        // The message is checked twice: as the field's accessible description, for a screen
        // reader, and below as a label that can be seen.
        EXPECT_EQ(price->accessibleDescription(), c.besideTheField) << c.typed.toStdString();
        EXPECT_EQ(labelShown(page, unreadable), !c.besideTheField.isEmpty()) << c.typed.toStdString();
        const std::optional<PriceItem> saved = save();
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->price, c.saved) << c.typed.toStdString();
        delete navigator;
        // Without this, TearDown would delete the last round's window a second time.
        navigator = nullptr;
    }
}

TEST_F(PriceEditorTest, APriceNoContractorUsesIsRefusedWithAMessage) {
    // The first value is one above 1e12; the test before this one shows that -1e12 itself is still
    // accepted. "1e300" fits in a double, so it is too large and not unreadable like "1e999".
    for (const QString& typed : {u"1000000000001"_s, u"-2e12"_s, u"1e300"_s}) {
        open(entry());
        QLineEdit* price = field(priceLabel(" (€)"));
        price->setText(typed);
        EXPECT_EQ(price->accessibleDescription(), text::trc("numberTooLarge")) << typed.toStdString();
        QTest::mouseClick(named<QPushButton>(page, text::trc("saveItem")), Qt::LeftButton);
        // Unlike an unreadable price, which is saved as 0, one that is too large stops the save.
        EXPECT_FALSE(page->isFinished()) << typed.toStdString();
        EXPECT_EQ(page->messageBar()->text(), text::trc("numberTooLarge"));
        EXPECT_EQ(price->text(), typed); // the form stays as typed
        delete navigator;
        navigator = nullptr;
    }
}

TEST_F(PriceEditorTest, DefaultQuantityIsCarriedThroughAnEdit) {
    // The test types nothing, so the quantity comes from the stored entry. Positive values
    // survive, fractions such as 0.5 included, while 0 and -2 are saved as 1.
    const struct { double stored, saved; } cases[] = {{3, 3}, {0.5, 0.5}, {0, 1}, {-2, 1}};
    for (const auto& c : cases) {
        open(entry(u"kom"_s, c.stored));
        const std::optional<PriceItem> saved = save();
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->quantity, c.saved) << c.stored;
        EXPECT_EQ(saved->type, u"Rad / ruke"_s);
        delete navigator;
        navigator = nullptr;
    }
}

TEST_F(PriceEditorTest, CurrencyCanOnlyBeChosenInCroatian) {
    for (AppLanguage language : allAppLanguages) {
        // The entry is stored in BAM, so a change to EUR on saving can be told from a value merely
        // kept.
        open(entry(u"kom"_s, 3, u"BAM"_s), language);
        const bool croatian = language == AppLanguage::hr;
        EXPECT_EQ(shows(page, text::trc("currency")), croatian) << languageCode(language).toStdString();
        // The label is part of the lookup: finding a field under this name proves which currency
        // the price is shown in. BAM is written as KM.
        ASSERT_NE(field(priceLabel(croatian ? " (KM)" : " (€)")), nullptr) << languageCode(language).toStdString();
        EXPECT_EQ(page->title(), text::trc("editItem"));
        const std::optional<PriceItem> saved = save();
        ASSERT_TRUE(saved);
        // Outside Croatian an edit turns a BAM entry into a EUR one, although the user had no
        // drop-down to choose it with.
        EXPECT_EQ(saved->currency, croatian ? u"BAM"_s : u"EUR"_s) << languageCode(language).toStdString();
        delete navigator;
        navigator = nullptr;
    }

    // Switching to euro relabels the price at once.
    open(entry(u"kom"_s, 3, u"BAM"_s));
    // Entry 0 is the euro.
    test::choose(box("currency"), 0);
    EXPECT_NE(field(priceLabel(" (€)")), nullptr);
    EXPECT_EQ(save()->currency, u"EUR"_s);
}

TEST_F(PriceEditorTest, OtherUnitIsTypedInItsOwnField) {
    // A unit outside the list opens with no unit chosen and the free field holding it.
    open(entry(u"h"_s));
    // An index of -1 is Qt's value for a drop-down with nothing chosen.
    EXPECT_EQ(box("unit")->currentIndex(), -1);
    ASSERT_TRUE(shows(page, text::trc("otherUnit")));
    EXPECT_EQ(field(text::trc("otherUnit"))->text(), u"h"_s);
    test::choose(box("unit"), 1); // m2
    EXPECT_FALSE(shows(page, text::trc("otherUnit")));
    EXPECT_EQ(save()->unit, u"m2"_s);
    delete navigator;

    // Choosing "other" empties the unit; left empty, it is saved as "kom".
    open(entry(u"m3"_s));
    // Entry 3 is "other". Choosing it must not carry the old "m3" into the free field.
    test::choose(box("unit"), 3);
    ASSERT_TRUE(shows(page, text::trc("otherUnit")));
    EXPECT_TRUE(field(text::trc("otherUnit"))->text().isEmpty());
    EXPECT_EQ(save()->unit, u"kom"_s);
    delete navigator;

    open(entry(u"m3"_s));
    test::choose(box("unit"), 3);
    // Text typed as the unit is trimmed like the name, so "  m  " is saved as "m".
    field(text::trc("otherUnit"))->setText(u"  m  "_s);
    EXPECT_EQ(save()->unit, u"m"_s);
}

} // namespace
