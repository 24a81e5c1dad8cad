// Geometry of the block-layout layer: what each block measures and where it paints its children.

#include "core/errors.h"
#include "layout/containers.h"
#include "layout/decode_ahead.h"
#include "layout/fonts.h"
#include "layout/page_flow.h"
#include "layout/qr_block.h"
#include "layout/table_block.h"
#include "layout/text_block.h"
#include "layout/wrap_block.h"

#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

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
    // Alike texts share their shaping only when everything that shapes them is alike.
    const Text larger(sentence, TextStyle{.size = 12});
    EXPECT_NEAR(larger.measure(10000).width(), natural.width() * 1.2, 0.5);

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

// Paints laid-out pages and gives, per page, the rects the probes were painted at.
std::vector<std::vector<QRectF>> paintPages(const std::vector<LaidOutPage>& pages, std::vector<QRectF>& painted) {
    std::vector<std::vector<QRectF>> perPage;
    QImage canvas(10, 10, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    for (const LaidOutPage& page : pages) {
        painted.clear();
        for (const PlacedBand& placed : page) {
            if (placed.band.paint)
                placed.band.paint(painter, QRectF(0, placed.top, 543, placed.band.height));
        }
        perPage.push_back(painted);
    }
    return perPage;
}

// A cell of `lines` probe lines, each `height` tall.
BlockPtr probeLines(int lines, qreal height, std::vector<QRectF>* painted) {
    BlockList list;
    for (int i = 0; i < lines; ++i)
        list.push_back(probe(40, height, painted));
    return std::make_unique<Column>(std::move(list));
}

TEST_F(Layout, ATableRowTallerThanAPageGoesOnOverThePagesWithItsShortCellsOnTheFirstPart) {
    std::vector<QRectF> painted;
    std::vector<Table::Row> rows(3);
    rows[0].cells = blocks(probe(5, 12), probe(5, 12), probe(5, 12));
    rows[0].keepWithNext = true;
    // 100 lines of 20 units: a description taller than two pages of 789.89.
    rows[1].cells = blocks(probe(5, 10, &painted), probeLines(100, 20, &painted), probe(5, 10, &painted));
    rows[2].cells = blocks(probe(5, 10, &painted), probe(5, 10, &painted), probe(5, 10, &painted));
    const Column section(
        blocks(probe(10, 300), std::make_unique<Table>(std::vector<Table::Column>{{24}, {0}, {90}}, std::move(rows),
                                                       Table::Style{.cellPadding = 4})));
    const std::vector<LaidOutPage> pages = paginate(section, 543, 789.89);
    const std::vector<std::vector<QRectF>> perPage = paintPages(pages, painted);
    ASSERT_EQ(perPage.size(), 3u);

    // Page 1: the header row right under the first block, then as many lines as the space left
    // holds (300 + 20 header, 4 padding above and below: 23 lines), with the short cells beside them.
    ASSERT_EQ(pages[0].size(), 3u);
    EXPECT_EQ(pages[0][1].band.height, 20);
    EXPECT_EQ(pages[0][2].top, 320);
    ASSERT_EQ(perPage[0].size(), 2u + 23u);
    EXPECT_EQ(perPage[0][0], QRectF(4, 324, 5, 10));                // the number, on the first part
    EXPECT_EQ(perPage[0][1], QRectF(24 + 4, 324, 40, 20));          // the first line beside it
    EXPECT_EQ(perPage[0].back(), QRectF(543 - 90 + 4, 324, 5, 10)); // the amount, on the first part
    // Page 2: no header row; the next 39 lines from the page's top; page 3 the last 38, then row 2.
    ASSERT_EQ(perPage[1].size(), 39u);
    EXPECT_EQ(perPage[1][0], QRectF(28, 4, 40, 20));
    ASSERT_EQ(perPage[2].size(), 38u + 3u);
    EXPECT_EQ(perPage[2][37], QRectF(28, 4 + 37 * 20, 40, 20));
    EXPECT_EQ(perPage[2][38].top(), 4 + 38 * 20 + 4 + 4);

    // Every line is painted once, in order: the lines' tops grow on each page.
    for (const std::vector<QRectF>& page : perPage) {
        for (std::size_t i = 1; i < page.size(); ++i) {
            if (page[i].width() == 40 && page[i - 1].width() == 40) {
                EXPECT_GT(page[i].top(), page[i - 1].top());
            }
        }
    }
}

TEST_F(Layout, BlocksSideBySideAndWrapRunsTallerThanAPageBreakBetweenTheirLines) {
    std::vector<QRectF> painted;
    auto box = [&painted](int lines) {
        return std::make_unique<Box>(Box::Style{.padding = QMarginsF(8, 8, 8, 8), .border = QColor(Qt::gray)},
                                     probeLines(lines, 20, &painted));
    };
    std::vector<Row::Child> boxes;
    boxes.push_back(Row::flexible(box(58)));
    boxes.push_back(Row::fixed(8, std::make_unique<Gap>(0)));
    boxes.push_back(Row::flexible(box(2)));
    const Column section(blocks(probe(10, 400), std::make_unique<Row>(std::move(boxes))));
    const std::vector<LaidOutPage> pages = paginate(section, 543, 789.89);
    const std::vector<std::vector<QRectF>> perPage = paintPages(pages, painted);
    ASSERT_EQ(perPage.size(), 2u);
    // 8 padding, then 19 lines of the long box in 389.89, and the short box whole beside them.
    ASSERT_EQ(perPage[0].size(), 19u + 2u);
    EXPECT_EQ(perPage[0][0], QRectF(8, 408, 40, 20));
    EXPECT_EQ(perPage[0][19], QRectF(275.5 + 8, 408, 40, 20));
    ASSERT_EQ(perPage[1].size(), 39u);
    EXPECT_EQ(perPage[1][0].top(), 0); // the box's padding stays on the first page

    painted.clear();
    BlockList items = blocks(probe(100, 20, &painted), probeLines(48, 20, &painted));
    const Column strip(blocks(probe(10, 600), std::make_unique<Wrap>(std::move(items), 14, 4)));
    const std::vector<std::vector<QRectF>> stripPages = paintPages(paginate(strip, 543, 789.89), painted);
    ASSERT_EQ(stripPages.size(), 2u);
    EXPECT_EQ(stripPages[0].size(), 1u + 9u); // the first item and 9 lines of the second beside it
    EXPECT_EQ(stripPages[0][1], QRectF(114, 600, 40, 20));
    EXPECT_EQ(stripPages[1].size(), 39u);
}

TEST_F(Layout, AWordLongerThanALineBreaksAtTheLineEnd) {
    // 80 letters are broken by Qt's own line breaking; 320 are laid out as a piece of their own.
    for (const int repeats : {5, 20}) {
        const QString word = QStringLiteral("Hidroizolacijski").repeated(repeats);
        const qreal natural = Text(word, TextStyle{.size = 8.5}).measure(1e6).width();
        for (const qreal width : {30.0, 120.0, 257.0}) {
            SCOPED_TRACE(testing::Message() << repeats << " at " << width);
            const Text text(QStringLiteral("Premaz ") + word + QStringLiteral(" dvaput"), TextStyle{.size = 8.5});
            EXPECT_LE(text.measure(width).width(), width);
            // The word is cut into lines that fill the width (a line loses at most a letter), not
            // pushed out past the edge on a line of its own.
            const std::size_t lines = text.bands(width).size();
            EXPECT_GE(lines, std::size_t(natural / width));
            EXPECT_LE(lines, std::size_t(natural / (width - 9)) + 3);
        }
    }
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

TEST(DecodeAhead, GivesEachFileItsOwnPictureInAnyOrderOfTaking) {
    // Ten photos of distinct greys, 400 × 300, one of them a JPEG, printed in boxes of 100 × 100 at
    // 2 pixels per unit; three waiting at most.
    QTemporaryDir folder;
    QStringList paths;
    for (int i = 0; i < 10; ++i) {
        QImage photo(400, 300, QImage::Format_RGB32);
        photo.fill(QColor::fromRgb(20 * i, 20 * i, 20 * i));
        paths << folder.filePath(QStringLiteral("photo_%1.png").arg(i));
        ASSERT_TRUE(photo.save(paths.back(), i == 4 ? "JPEG" : "PNG"));
    }
    QFile broken(folder.filePath(QStringLiteral("broken.jpg")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("no picture");
    broken.close();

    DecodeAhead decoder(AppLanguage::en, 3);
    for (const QString& path : paths)
        decoder.add(path, QSizeF(100, 100), 2);
    const int brokenFile = decoder.add(broken.fileName(), QSizeF(100, 100), 2);
    // In painting order, with a jump ahead, one taken twice and one far beyond the window.
    for (int file : {0, 1, 5, 2, 3, 3, 4, 9, 6, 7, 8}) {
        SCOPED_TRACE(file);
        const DecodedFile decoded = decoder.take(file);
        ASSERT_TRUE(decoded.failure.isEmpty()) << decoded.failure.toStdString();
        EXPECT_EQ(decoded.shownSize, QSizeF(400, 300));
        EXPECT_EQ(decoded.image.size(), QSize(200, 150)); // decoded straight to the printed size
        EXPECT_NEAR(qGray(decoded.image.pixel(100, 75)), 20 * file, 3);
    }
    EXPECT_TRUE(decoder.take(brokenFile).failure.contains(QStringLiteral("broken.jpg")));

    // Files still being decoded when the document is given up are waited for, not left running.
    DecodeAhead abandoned(AppLanguage::en);
    for (const QString& path : paths)
        abandoned.add(path, QSizeF(100, 100), 2);
}

TEST(DecodeImageFile, TakesTheDecoderThePhotosBytesNameWhateverTheFileIsCalled) {
    // A 400 × 300 grey photo printed in a box of 100 × 100 at 2 pixels per unit.
    struct Case {
        const char* name;
        const char* fileName;
        const char* format;
        QImageIOHandler::Transformation stored;
        QSizeF shown;
        QSize decoded;
    };
    constexpr auto asStored = QImageIOHandler::TransformationNone;
    constexpr auto turned = QImageIOHandler::TransformationRotate90;
    const Case cases[]{
        {"a JPEG named as a PNG", "photo.png", "jpeg", asStored, {400, 300}, {200, 150}},
        {"a PNG named as a JPEG", "photo.jpg", "png", asStored, {400, 300}, {200, 150}},
        {"a TIFF: no decoder named, all asked", "photo.tif", "tiff", asStored, {400, 300}, {200, 150}},
        {"a phone's JPEG stored sideways, to stand upright", "upright.jpg", "jpeg", turned, {300, 400}, {150, 200}},
    };
    QTemporaryDir folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(QString::fromLatin1(c.fileName));
        QImage photo(400, 300, QImage::Format_RGB32);
        photo.fill(QColor::fromRgb(100, 100, 100));
        QImageWriter writer(path, c.format);
        writer.setTransformation(c.stored);
        ASSERT_TRUE(writer.write(photo)) << qPrintable(writer.errorString());

        const DecodedFile decoded = decodeImageFile(path, QSizeF(100, 100), 2, AppLanguage::en);
        ASSERT_TRUE(decoded.failure.isEmpty()) << qPrintable(decoded.failure);
        EXPECT_EQ(decoded.shownSize, c.shown);
        EXPECT_EQ(decoded.image.size(), c.decoded);
        EXPECT_NEAR(qGray(decoded.image.pixel(50, 50)), 100, 3);
    }

    // Bytes that begin as a JPEG and go on as something else are refused, not a crash.
    QFile fake(folder.filePath(QStringLiteral("fake.jpg")));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("\xff\xd8\xff\xe0 and then no picture at all");
    fake.close();
    const DecodedFile refused = decodeImageFile(fake.fileName(), QSizeF(100, 100), 2, AppLanguage::en);
    EXPECT_TRUE(refused.image.isNull());
    EXPECT_TRUE(refused.failure.contains(QStringLiteral("fake.jpg"))) << qPrintable(refused.failure);
}

} // namespace
