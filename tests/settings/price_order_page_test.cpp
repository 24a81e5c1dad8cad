// The price list order screen: the move rule, dragging rows, the keyboard and what it hands back.

#include "settings/price_order_page.h"

#include "screen_driving.h"
#include "support/record_builders.h"

#include "core/catalogue.h"
#include "fakes/wait_for_task.h"
#include "settings/price_order_model.h"
#include "ui/navigator.h"

#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace merivo;
using namespace Qt::StringLiterals;
using merivo::test::named;
using merivo::test::namesOf;
using merivo::test::priceEntries;

namespace {

// Checks the order screen at two levels: the move rule directly on a PriceOrderModel, and the
// keyboard and the answer through a PriceOrderPage in a navigator window. open() pushes the page
// and keeps its pending answer in `outcome`; save() clicks the save button and uses that answer
// up, so each open() allows one of them. A test that opens the page again deletes the navigator
// first, and TearDown deletes the last one. The model test opens no window, so there TearDown
// deletes a null pointer.
class PriceOrderTest : public ::testing::Test {
protected:
    void TearDown() override { delete navigator; }

    // Takes the list by reference, and a test can go on to compare its own copy with what the page
    // hands back.
    void open(const PriceList& prices) {
        navigator = new ui::Navigator;
        navigator->setRoot(new ui::Page);
        navigator->resize(600, 700);
        navigator->QWidget::show();
        page = new PriceOrderPage(prices);
        outcome.emplace(navigator->push<PriceList>(page));
    }

    QListView* list() const { return page->listView(); }
    QAbstractItemModel* model() const { return list()->model(); }
    // Gives an empty optional when the page was left without saving, which differs from a saved
    // list that has no entries.
    std::optional<PriceList> save() {
        QTest::mouseClick(named<QPushButton>(page, text::trc("saveOrder")), Qt::LeftButton);
        return merivo::test::waitForTask(std::move(*outcome));
    }

    ui::Navigator* navigator = nullptr;
    QPointer<PriceOrderPage> page;
    std::optional<QCoro::Task<std::optional<PriceList>>> outcome;
};

TEST_F(PriceOrderTest, MoveRuleAsTheListReportsIt) {
    // The list view asks the model to put a row before `destination`, counted in the list as it
    // was before the move; the entry then stands at the reported new position.
    const struct {
        const char* what;
        int from, destination;
        QStringList order;
    } cases[] = {{"first to the end", 0, 3, {u"B"_s, u"C"_s, u"A"_s}},
                 {"last to the top", 2, 0, {u"C"_s, u"A"_s, u"B"_s}},
                 {"middle one down", 1, 3, {u"A"_s, u"C"_s, u"B"_s}},
                 {"dropped where it was", 1, 1, {u"A"_s, u"B"_s, u"C"_s}},
                 {"dropped just below itself", 1, 2, {u"A"_s, u"B"_s, u"C"_s}}};
    for (const auto& c : cases) {
        // A fresh model for each case, so every move starts from A, B, C.
        settings::PriceOrderModel model(priceEntries({u"A"_s, u"B"_s, u"C"_s}));
        QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
        // `destination` is a gap between rows and not a final row: moving row 0 to 3 lands it at
        // row 2, because its own old place closes up. Gaps 1 and 2 both lie next to row 1, so
        // either leaves it where it is.
        model.moveRow({}, c.from, {}, c.destination);
        EXPECT_EQ(namesOf(model.prices()), c.order) << c.what;
        const bool moved = c.order != QStringList{u"A"_s, u"B"_s, u"C"_s};
        // A drop that changes nothing must not announce a move either.
        EXPECT_EQ(moves.size(), moved ? 1 : 0) << c.what;
        for (int row = 0; row < 3; ++row) {
            // Positions count from 1 and belong to the row, not the entry: after "first to the
            // end", C stands in row 1 and reports 2.
            EXPECT_EQ(model.data(model.index(row), settings::PriceOrderModel::PositionRole).toInt(), row + 1);
            EXPECT_EQ(model.data(model.index(row), Qt::DisplayRole).toString(), c.order[row]) << c.what;
        }
    }
}

TEST_F(PriceOrderTest, AltArrowsMoveTheSelectedRow) {
    open(priceEntries({u"A"_s, u"B"_s, u"C"_s}));
    list()->setFocus();
    list()->setCurrentIndex(model()->index(0, 0));
    // The presses build on each other: each row gives the order and selected row after it and all
    // those before.
    const struct {
        Qt::Key key;
        QStringList order;
        int current;
    } presses[] = {{Qt::Key_Down, {u"B"_s, u"A"_s, u"C"_s}, 1},
                   {Qt::Key_Down, {u"B"_s, u"C"_s, u"A"_s}, 2},
                   {Qt::Key_Down, {u"B"_s, u"C"_s, u"A"_s}, 2}, // already last
                   {Qt::Key_Up, {u"B"_s, u"A"_s, u"C"_s}, 1}};
    for (const auto& press : presses) {
        QTest::keyClick(list(), press.key, Qt::AltModifier);
        EXPECT_EQ(namesOf(page->prices()), press.order);
        // The selection travels with the entry, which is why repeated presses keep moving A.
        EXPECT_EQ(list()->currentIndex().row(), press.current);
    }
    // A plain arrow only moves the selection.
    QTest::keyClick(list(), Qt::Key_Up);
    EXPECT_EQ(namesOf(page->prices()), (QStringList{u"B"_s, u"A"_s, u"C"_s}));
    EXPECT_EQ(namesOf(save().value()), (QStringList{u"B"_s, u"A"_s, u"C"_s}));
}

TEST_F(PriceOrderTest, SavingHandsBackCopiesAndBackHandsBackNothing) {
    // Two entries alike in name and type stay two entries.
    PriceList given = priceEntries({u"Tile"_s, u"Tile"_s, u"Grout"_s});
    // The differing prices are the only way to tell the two Tile entries apart once they have
    // swapped.
    given[0].price = 1;
    given[1].price = 2;
    given[1].quantity = 4;
    open(given);
    EXPECT_EQ(model()->data(model()->index(1, 0), settings::PriceOrderModel::SubtitleRole).toString(),
              u"Materijal • kom"_s);
    // Selects the second Tile, priced 2, and moves it above the first.
    list()->setCurrentIndex(model()->index(1, 0));
    QTest::keyClick(list(), Qt::Key_Up, Qt::AltModifier);
    const PriceList saved = save().value();
    ASSERT_EQ(saved.size(), 3);
    EXPECT_EQ(saved[0].price, 2);
    EXPECT_EQ(saved[0].quantity, 4);
    EXPECT_EQ(saved[1].price, 1);
    EXPECT_EQ(given[0].price, 1); // the given list keeps its order
    delete navigator;

    open(given);
    list()->setCurrentIndex(model()->index(0, 0));
    // A change is made before leaving, so the empty answer below shows that back discards it.
    QTest::keyClick(list(), Qt::Key_Down, Qt::AltModifier);
    page->goBack();
    EXPECT_FALSE(merivo::test::waitForTask(std::move(*outcome)));
    delete navigator;

    open({});
    EXPECT_EQ(model()->rowCount(), 0);
    // value() throws on an empty optional, so this also proves that saving an empty list still
    // counts as an answer.
    EXPECT_TRUE(save().value().isEmpty());
}

} // namespace
