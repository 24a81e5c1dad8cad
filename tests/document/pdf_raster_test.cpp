// Rasterising a PDF page for the JPEG export and printing.

#include "core/errors.h"
#include "offer_document.h"
#include "pdf_raster.h"

#include <QBuffer>
#include <QImageReader>

#include <gtest/gtest.h>

using namespace merivo;

namespace {

TEST(PdfRaster, FirstPageAt150DpiIsOpaqueOnWhiteAndEncodesAsJpeg) {
    Offer offer;
    offer.number = QStringLiteral("1/24");
    const QByteArray pdf = makeOfferPdf(offer, CompanySettings{});

    const QImage page = renderPdfPage(pdf, 0, 150);
    EXPECT_EQ(page.size(), QSize(1240, 1754));
    EXPECT_FALSE(page.hasAlphaChannel());
    // The page's empty corner is white, not the black a transparent pixel turns into in a JPEG.
    EXPECT_EQ(page.pixelColor(page.width() - 3, page.height() - 3), QColor(Qt::white));

    QByteArray jpeg = renderPdfPageAsJpeg(pdf, 0, 150, 95);
    QBuffer buffer(&jpeg);
    QImageReader reader(&buffer, "jpeg");
    const QImage decoded = reader.read();
    EXPECT_EQ(decoded.size(), QSize(1240, 1754));
    EXPECT_GT(qGray(decoded.pixel(decoded.width() - 3, decoded.height() - 3)), 250);
}

TEST(PdfRaster, UnreadableBytesOrAMissingPageFail) {
    Offer offer;
    const QByteArray pdf = makeOfferPdf(offer, CompanySettings{});
    EXPECT_THROW(renderPdfPage(QByteArray("%PDF-1.4 broken"), 0, 150), Error);
    EXPECT_THROW(renderPdfPage(pdf, 1, 150), Error);
    EXPECT_THROW(renderPdfPage(pdf, -1, 150), Error);
}

} // namespace
