#include "offer_document.h"

#include "core/catalogue.h"
#include "core/errors.h"
#include "core/offer_totals.h"
#include "core/program_info.h"
#include "document_logo.h"
#include "layout/containers.h"
#include "layout/fonts.h"
#include "layout/image_format.h"
#include "layout/page_flow.h"
#include "layout/qr_block.h"
#include "layout/text_block.h"
#include "offer_sections.h"
#include "pdf_metadata.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <mutex>

namespace merivo {

namespace {

constexpr qreal pageMargin = 26;
// A logo is kept at up to 300 dpi of its printed size (70 pt); larger images are scaled down. A
// printer shows no more, and every document embeds the logo's pixels without loss.
constexpr int largestLogoSide = 292;

// The logo as the page shows it: laid on white, the page's own colour under the title row, in the
// opaque 32-bit form Qt's PDF engine writes as it is. The PDF engine compresses every picture anew
// for each document; an opaque logo is one stream of colours, where a transparent one also carried
// its transparency as a second stream and was converted to the engine's form first, each time.
QImage onWhite(const QImage& image) {
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, image);
    painter.end();
    return opaque;
}

QImage decodeLogo(const QByteArray& bytes, AppLanguage language) {
    QImage image = decodeImageBytes(bytes);
    if (image.isNull())
        throw Error(text::tr("logoNotReadable", language));
    if (image.width() > largestLogoSide || image.height() > largestLogoSide)
        image = image.scaled(largestLogoSide, largestLogoSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return onWhite(image);
}

// The documents of one process nearly always show the same logo (the whole archive as PDFs, a
// preview built again): it is decoded once.
QImage cachedLogo(const QByteArray& bytes, AppLanguage language) {
    static std::mutex mutex;
    static QByteArray decodedBytes;
    static QImage decoded;
    std::lock_guard lock(mutex);
    if (decoded.isNull() || decodedBytes != bytes) {
        decoded = decodeLogo(bytes, language);
        decodedBytes = bytes;
    }
    return decoded;
}

// "2 / 3" centred in the foot of every page of a document longer than one, the same in every
// language; a one-page document has no page number.
void paintPageNumber(QPainter& painter, const QRectF& foot, int number, int count) {
    if (count < 2)
        return;
    const layout::Text text(QStringLiteral("%1 / %2").arg(number).arg(count),
                            layout::TextStyle{.size = 8, .color = QColor(0x75, 0x75, 0x75)}, layout::TextFit::Wrap,
                            Qt::AlignHCenter);
    const qreal height = text.measure(foot.width()).height();
    text.paint(painter, QRectF(foot.left(), foot.center().y() - height / 2, foot.width(), height));
}

// The amount payable as the payload carries it; empty for an offer too large to count.
QString grandTotalText(const Offer& offer) {
    const std::optional<OfferTotals> totals = offerTotals(offer);
    return centsAsDecimal(totals ? std::optional<Cents>(totals->grandTotal) : std::nullopt);
}

} // namespace

bool documentNeedsImagePlugins(const Offer& offer, const CompanySettings& settings) {
    if (!offer.previousWorks.isEmpty())
        return true;
    const DataFile logo = loadLogoBytes(settings);
    if (!logo.bytes)
        return false;
    const QByteArray format = layout::imageFormatOf(*logo.bytes);
    return format != "png" && format != "bmp";
}

QString qrData(const Offer& offer) {
    const QChar bar = QLatin1Char('|');
    return QStringLiteral("MERIVO|PONUDA|") + offer.number + bar + offer.date + bar + offer.time + bar + offer.client +
           bar + offer.object + bar + grandTotalText(offer) + bar + offer.currency;
}

PdfMetadata offerPdfMetadata(const Offer& offer, const CompanySettings& settings, AppLanguage language) {
    return PdfMetadata{.title = text::tr("offerLabel", language) + QLatin1Char(' ') + offer.number,
                       .author = settings.name.trimmed(),
                       .subject = offer.client.trimmed(),
                       .creator = programNameAndVersion()};
}

bool qrCodeFits(const Offer& offer) {
    return layout::QrSymbol(qrData(offer).toUtf8(), 1).modules() > 0;
}

QByteArray makeOfferPdf(const Offer& offer, const CompanySettings& settings, AppLanguage language) {
    // First the photos, whose decoding on the other cores then runs while the fonts are loaded and
    // the rest is made.
    const layout::BlockPtr photos = offer.previousWorks.isEmpty() ? nullptr : photosSection(offer, language);
    layout::loadDocumentFonts(language);
    const DataFile logoBytes = loadLogoBytes(settings);
    const QImage logo = logoBytes.bytes ? cachedLogo(*logoBytes.bytes, language) : QImage();
    const layout::BlockPtr main = mainSection(offer, logo, settings, printedStyle(), language);
    std::vector<const layout::Block*> sections{main.get()};
    if (photos)
        sections.push_back(photos.get());

    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    writer.setResolution(72); // one device unit is one point
    const PdfMetadata metadata = offerPdfMetadata(offer, settings, language);
    writer.setTitle(metadata.title);
    writer.setCreator(metadata.creator);
    writer.setDocumentXmpMetadata(xmpPacket(metadata));

    QPainter painter;
    if (!painter.begin(&writer))
        throw Error(text::tr("pdfNotStarted", language));
    const QSizeF page = writer.pageLayout().fullRectPoints().size();
    try {
        layout::paintOnPages(painter, writer, sections,
                             {page, QMarginsF(pageMargin, pageMargin, pageMargin, pageMargin), paintPageNumber});
    } catch (...) {
        painter.end();
        throw;
    }
    if (!painter.end())
        throw Error(text::tr("pdfNotWritten", language));
    return pdf;
}

layout::BlockPtr buildPreviewDocument(const Offer& offer, const CompanySettings& settings, AppLanguage language) {
    layout::loadDocumentFonts(language);
    const QImage logo = previewLogo(settings);
    layout::Box::Style sheet{.padding = QMarginsF(34, 34, 34, 30), .fill = QColor(Qt::white)};
    auto content = std::make_unique<layout::Box>(sheet, mainSection(offer, logo, settings, screenStyle(), language));
    return std::make_unique<layout::FixedWidth>(previewSheetWidth, std::move(content));
}

} // namespace merivo
