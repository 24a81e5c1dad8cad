// Geometry of the block-layout layer: what each block measures and where it paints its children.

#include "core/errors.h"
#include "layout/containers.h"
#include "layout/fonts.h"
#include "layout/page_flow.h"
#include "layout/qr_block.h"
#include "layout/table_block.h"
#include "layout/text_block.h"
#include "layout/wrap_block.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using namespace merivo;
using namespace merivo::layout;

namespace {

// A block of a fixed size that remembers where it was painted.
class Probe : public Block {
public:
    explicit Probe(QSizeF size, std::vector<QRectF>* painted = nullptr)
        : m_size(size)
        , m_painted(painted) {}
    QSizeF measure(qreal) const override { return m_size; }
    void paint(QPainter&, const QRectF& rect) const override {
        if (m_painted)
            m_painted->push_back(rect);
    }

private:
    QSizeF m_size;
    std::vector<QRectF>* m_painted;
};

BlockPtr probe(qreal width, qreal height, std::vector<QRectF>* painted = nullptr) {
    return std::make_unique<Probe>(QSizeF(width, height), painted);
}

void paintAt(const Block& block, const QRectF& rect) {
    QImage canvas(10, 10, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    block.paint(painter, rect);
}

class Layout : public ::testing::Test {
protected:
    static void SetUpTestSuite() { loadDocumentFonts(); }
};

TEST_F(Layout, TextWrapsWithinTheWidthKeepsLineBreaksAndFitsOneLineTexts) {
    const QString sentence = QStringLiteral("Keramičke pločice polaganje na ljepilo uključujući pripremu podloge");
    const Text oneLine(sentence, TextStyle{.size = 10});
    const QSizeF natural = oneLine.measure(10000);
    ASSERT_GT(natural.width(), 200);

    const Text wrapped(sentence, TextStyle{.size = 10});
    const QSizeF narrow = wrapped.measure(natural.width() / 2.5);
    EXPECT_LE(narrow.width(), natural.width() / 2.5);
    const double lines = narrow.height() / natural.height(); // whole lines, at least three
    EXPECT_NEAR(lines, std::round(lines), 0.01);
    EXPECT_GE(lines, 3);

    const Text twoLines(QStringLiteral("Cijene vrijede 30 dana.\nPlaćanje po završetku."), TextStyle{.size = 10});
    EXPECT_NEAR(twoLines.measure(10000).height(), 2 * natural.height(), 0.01);

    const Text spaced(sentence, TextStyle{.size = 10, .lineHeight = 1.5});
    EXPECT_NEAR(spaced.measure(10000).height(), 15, 0.01);

    const Text bold(sentence, TextStyle{.size = 10, .bold = true});
    EXPECT_GT(bold.measure(10000).width(), natural.width()); // the bold face, not the regular one

    const qreal room = natural.width() / 2;
    const Text shrunk(sentence, TextStyle{.size = 10}, TextFit::ShrinkToFit);
    EXPECT_NEAR(shrunk.measure(room).width(), room, 0.01);
    EXPECT_NEAR(shrunk.measure(room).height(), natural.height() / 2, 0.01);
    EXPECT_EQ(Text(QStringLiteral("M"), TextStyle{.size = 10}, TextFit::ShrinkToFit).measure(room).height(),
              natural.height()); // never enlarged

    const Text elided(sentence, TextStyle{.size = 10}, TextFit::Elide);
    EXPECT_LE(elided.measure(room).width(), room);
    EXPECT_EQ(elided.measure(room).height(), natural.height());
}

TEST_F(Layout, RowGivesFixedNaturalAndFlexibleChildrenTheirWidths) {
    std::vector<QRectF> painted;
    std::vector<Row::Child> children;
    children.push_back(Row::fixed(70, probe(70, 70, &painted)));
    children.push_back(Row::fixed(12, probe(0, 0, &painted)));
    children.push_back(Row::flexible(probe(30, 20, &painted)));
    children.push_back(Row::natural(probe(50, 10, &painted)));
    const Row row(std::move(children), Row::Cross::Center);

    EXPECT_EQ(row.measure(543), QSizeF(543, 70));
    paintAt(row, QRectF(26, 100, 543, 70));
    ASSERT_EQ(painted.size(), 4u);
    EXPECT_EQ(painted[0], QRectF(26, 100, 70, 70));
    EXPECT_EQ(painted[2], QRectF(108, 125, 543 - 82 - 50, 20)); // centred on the row's height
    EXPECT_EQ(painted[3], QRectF(26 + 543 - 50, 130, 50, 10));

    std::vector<QRectF> halves;
    std::vector<Row::Child> boxes;
    boxes.push_back(Row::flexible(probe(10, 10, &halves)));
    boxes.push_back(Row::fixed(8, probe(0, 0)));
    boxes.push_back(Row::flexible(probe(10, 30, &halves)));
    const Row pair(std::move(boxes));
    paintAt(pair, QRectF(0, 0, 543, 30));
    EXPECT_EQ(halves[0], QRectF(0, 0, 267.5, 10)); // top-aligned
    EXPECT_EQ(halves[1], QRectF(275.5, 0, 267.5, 30));
}

TEST_F(Layout, ColumnAlignBoxAndFixedWidthPlaceTheirChildren) {
    std::vector<QRectF> painted;
    const Column centred(blocks(probe(82, 82, &painted), probe(120, 8, &painted)), Column::Cross::Center);
    EXPECT_EQ(centred.measure(543), QSizeF(120, 90));
    const Align right(Qt::AlignRight, std::make_unique<Column>(blocks(probe(82, 82, &painted), probe(120, 8, &painted)),
                                                               Column::Cross::Center));
    EXPECT_EQ(right.measure(543), QSizeF(543, 90));
    paintAt(right, QRectF(0, 0, 543, 90));
    EXPECT_EQ(painted[0], QRectF(543 - 120 + 19, 0, 82, 82));
    EXPECT_EQ(painted[1], QRectF(543 - 120, 82, 120, 8));

    painted.clear();
    const Box padded(Box::Style{.padding = QMarginsF(8, 8, 8, 8), .border = QColor(Qt::gray)},
                     probe(100, 20, &painted));
    EXPECT_EQ(padded.measure(543), QSizeF(116, 36));
    const Box frame(Box::Style{.padding = QMarginsF(4, 4, 4, 4), .size = QSizeF(250, 170)}, probe(100, 50, &painted));
    EXPECT_EQ(frame.measure(543), QSizeF(250, 170));
    paintAt(frame, QRectF(10, 10, 250, 170));
    EXPECT_EQ(painted[0], QRectF(10 + 75, 10 + 60, 100, 50)); // centred inside the fixed frame

    const FixedWidth totals(220, std::make_unique<Column>(blocks(probe(30, 10)), Column::Cross::Stretch));
    EXPECT_EQ(totals.measure(543), QSizeF(220, 10));
}

TEST_F(Layout, WrapStartsNewRunsAndTakesTheFullWidthOnceItWraps) {
    auto frames = [](int count, std::vector<QRectF>* painted) {
        BlockList list;
        for (int i = 0; i < count; ++i)
            list.push_back(probe(250, 170, painted));
        return list;
    };
    std::vector<QRectF> painted;
    const Wrap grid(frames(3, &painted), 10, 10);
    EXPECT_EQ(grid.measure(543), QSizeF(543, 350));
    EXPECT_EQ(Wrap(frames(2, nullptr), 10, 10).measure(543), QSizeF(510, 170));
    paintAt(grid, QRectF(0, 0, 543, 350));
    EXPECT_EQ(painted[1].topLeft(), QPointF(260, 0));
    EXPECT_EQ(painted[2].topLeft(), QPointF(0, 180));
    // Runs are separate bands, with the run spacing between them.
    const std::vector<Band> bands = grid.bands(543);
    ASSERT_EQ(bands.size(), 3u);
    EXPECT_EQ(bands[1].height, 10);
    EXPECT_TRUE(bands[1].collapsesAtPageTop);
}

TEST_F(Layout, TableSharesLeftoverWidthSizesRowsByTallestCellAndBreaksByRow) {
    std::vector<QRectF> painted;
    std::vector<Table::Row> rows;
    for (qreal height : {10.0, 30.0}) {
        Table::Row row;
        row.cells = blocks(probe(5, 5, &painted), probe(5, height, &painted), probe(5, 5, &painted));
        rows.push_back(std::move(row));
    }
    const Table table({{24}, {0}, {90}}, std::move(rows), Table::Style{.cellPadding = 4});
    EXPECT_EQ(table.measure(543), QSizeF(543, 18 + 38));
    paintAt(table, QRectF(26, 0, 543, 56));
    EXPECT_EQ(painted[1], QRectF(26 + 24 + 4, 4, 543 - 114 - 8, 10));
    EXPECT_EQ(painted[5].topLeft(), QPointF(26 + 543 - 90 + 4, 18 + 4));
    const std::vector<Band> bands = table.bands(543);
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[1].height, 38);
}

TEST_F(Layout, PagesBreakBeforeABandThatDoesNotFitAndDropGapsAtTheTop) {
    const Column section(blocks(probe(10, 300), std::make_unique<Gap>(50), probe(10, 300), std::make_unique<Gap>(250),
                                probe(10, 100), probe(10, 700)));
    const std::vector<LaidOutPage> pages = paginate(section, 543, 789.89);
    ASSERT_EQ(pages.size(), 3u);
    ASSERT_EQ(pages[0].size(), 3u); // 300, gap, 300: the 250 gap did not fit and is dropped
    EXPECT_EQ(pages[0][2].top, 350);
    ASSERT_EQ(pages[1].size(), 1u); // the 100 opens page 2, with no gap above it
    EXPECT_EQ(pages[1][0].top, 0);
    EXPECT_EQ(pages[2][0].band.height, 700);

    // A header row that would stand alone at the foot of a page goes over with the first row.
    std::vector<Table::Row> rows(2);
    rows[0].cells = blocks(probe(5, 12));
    rows[0].keepWithNext = true;
    rows[1].cells = blocks(probe(5, 22));
    const Column table(blocks(probe(10, 750), std::make_unique<Table>(std::vector<Table::Column>{{0}}, std::move(rows),
                                                                      Table::Style{.cellPadding = 4})));
    const std::vector<LaidOutPage> tablePages = paginate(table, 543, 789.89);
    ASSERT_EQ(tablePages.size(), 2u);
    ASSERT_EQ(tablePages[1].size(), 2u);
    EXPECT_EQ(tablePages[1][0].band.height, 20);

    const Column tooTall(blocks(probe(10, 100), probe(10, 800)));
    EXPECT_THROW(paginate(tooTall, 543, 789.89), Error);
}

TEST_F(Layout, ABoxThatBreaksStaysWholeWhenAPageHoldsItAndIsFramedOnEveryPageOtherwise) {
    auto framed = [](int pieces, qreal height) {
        BlockList content;
        for (int i = 0; i < pieces; ++i)
            content.push_back(probe(50, height));
        return std::make_unique<Box>(Box::Style{.padding = QMarginsF(8, 8, 8, 8), .border = QColor(Qt::gray)},
                                     std::make_unique<Column>(std::move(content)));
    };
    const Column moved(blocks(probe(10, 700), framed(2, 40)));
    const std::vector<LaidOutPage> movedPages = paginate(moved, 543, 789.89);
    ASSERT_EQ(movedPages.size(), 2u);
    EXPECT_EQ(movedPages[0].size(), 1u);
    ASSERT_EQ(movedPages[1].size(), 4u); // padding, two pieces, padding: all on the next page
    EXPECT_EQ(movedPages[1][1].band.frames.front().left, 0);

    const Column broken(blocks(probe(10, 100), framed(10, 100)));
    const std::vector<LaidOutPage> pages = paginate(broken, 543, 789.89);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].size(), 1u + 1u + 6u); // the box starts right under the first block
    for (const LaidOutPage& page : pages) {
        ASSERT_EQ(page.back().band.frames.size(), 1u);
        EXPECT_EQ(page.back().band.frames.front().width, 66);
    }
}

TEST_F(Layout, QrSymbolTakesTheSmallestVersionAtLevelLAndLeavesTooMuchDataOut) {
    struct Case {
        int bytes;
        int modules; // 17 bytes fill version 1 at level L (21 modules); 18 need version 2 (25)
    };
    for (const Case& c : {Case{17, 21}, Case{18, 25}, Case{2953, 177}, Case{2954, 0}}) {
        const QrSymbol symbol(QByteArray(c.bytes, 'x'), 82);
        EXPECT_EQ(symbol.modules(), c.modules) << c.bytes;
        EXPECT_EQ(symbol.measure(543), QSizeF(82, 82));
    }
}

} // namespace
