// PDF pages as pictures and the JPEG export, from PDFs drawn here.

#include "jpeg_export.h"
#include "pdf_pages.h"
#include "support/marked_pdf.h"

#include <QBuffer>
#include <QImageReader>

#include <gtest/gtest.h>

using namespace merivo;
using namespace merivo::raster;

namespace {

using test::markedPdf;
using test::pageMarkOf;

// Renders generated PDFs through PdfPages, pageAsJpeg and encodeJpeg and checks size, background
// and page identity. Each generated page carries a mark that pageMarkOf reads back from the
// pixels, which tells a right page from a wrong one of equal size.
TEST(PdfPages, OpensOnceAndDrawsEachPageOnWhite) {
    const PdfPages pages(markedPdf(2));
    ASSERT_EQ(pages.pageCount(), 2);
    const QImage first = pages.render(0, 150);
    // The page measures 595 by 842 points at 72 to the inch, so 150 dpi gives 595 / 72 * 150,
    // about 1240, by 1754.
    EXPECT_EQ(first.size(), QSize(1240, 1754));
    EXPECT_FALSE(first.hasAlphaChannel());
    EXPECT_EQ(first.pixelColor(3, 3), QColor(Qt::white)); // paper, not transparent black
    EXPECT_EQ(pageMarkOf(first), 0);
    // 150 dots per inch divided by 0.0254 metres is 5905.5, rounded up.
    EXPECT_EQ(first.dotsPerMeterX(), 5906); // 150 dpi

    const QImage second = pages.render(1, 72);
    EXPECT_EQ(second.size(), QSize(595, 842));
    EXPECT_EQ(pageMarkOf(second), 1);
}

TEST(PdfPages, UnreadableBytesOrAMissingPageGiveNoPictureAndSayWhy) {
    const PdfPages unreadable(QByteArray("%PDF-1.4 broken"));
    EXPECT_EQ(unreadable.pageCount(), 0);
    const PdfPages twoPages(markedPdf(2));
    const struct {
        const char* name;
        const PdfPages& pages;
        int index;
        const char* reason;
    } cases[] = {
        {"not a PDF", unreadable, 0, "could not be read"},
        {"before the first page", twoPages, -1, "no page 0"},
        {"after the last page", twoPages, 2, "no page 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString whyNot;
        EXPECT_TRUE(c.pages.render(c.index, 150, &whyNot).isNull());
        EXPECT_TRUE(whyNot.contains(QLatin1String(c.reason))) << whyNot.toStdString();
    }
}

TEST(JpegExport, APageBecomesA150DpiJpegOnWhite) {
    QByteArray jpeg = pageAsJpeg(markedPdf(2), 1);
    QBuffer buffer(&jpeg);
    QImageReader reader(&buffer, "jpeg");
    const QImage decoded = reader.read();
    EXPECT_EQ(decoded.size(), QSize(1240, 1754));
    // JPEG is lossy, so white is checked with a margin.
    EXPECT_GT(qGray(decoded.pixel(3, 3)), 250);
    EXPECT_EQ(pageMarkOf(decoded), 1);

    QString whyNot;
    EXPECT_TRUE(pageAsJpeg("not a pdf", 0, &whyNot).isEmpty());
    EXPECT_FALSE(whyNot.isEmpty());
}

TEST(JpegExport, TransparencyIsEncodedAsWhitePaper) {
    QImage clear(20, 10, QImage::Format_ARGB32);
    // Transparent pixels have black colour values, so dropping the alpha alone would give a black
    // picture.
    clear.fill(Qt::transparent);
    QByteArray jpeg = encodeJpeg(clear);
    const QImage decoded = QImage::fromData(jpeg, "JPEG");
    ASSERT_EQ(decoded.size(), QSize(20, 10));
    EXPECT_GT(qGray(decoded.pixel(10, 5)), 250);
}

} // namespace
