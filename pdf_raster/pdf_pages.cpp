/*
 * Loads a PDF from memory once and draws its pages as opaque images. The constructor returns no
 * error, so render checks the document's status, then the index, before it asks for a page size.
 */
#include "pdf_pages.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>

#include <cmath>

namespace merivo::raster {

namespace {

QImage failed(QString* whyNot, QString reason) {
    if (whyNot)
        *whyNot = std::move(reason);
    return {};
}

} // namespace

// Declaration order matters: the buffer points at m_bytes and the document reads from the buffer,
// and destruction runs in reverse, document first.
PdfPages::PdfPages(QByteArray pdf)
    : m_bytes(std::move(pdf))
    , m_buffer(std::make_unique<QBuffer>(&m_bytes))
    , m_document(std::make_unique<QPdfDocument>()) {
    m_buffer->open(QIODevice::ReadOnly);
    m_document->load(m_buffer.get()); // a buffer is read at once, without waiting on an event loop
    if (m_document->status() == QPdfDocument::Status::Ready)
        m_pageCount = m_document->pageCount();
}

// Defined here because unique_ptr needs the complete QBuffer and QPdfDocument types to delete
// them.
PdfPages::~PdfPages() = default;

QImage PdfPages::render(int index, qreal dpi, QString* whyNot) const {
    if (m_document->status() != QPdfDocument::Status::Ready)
        return failed(whyNot, QStringLiteral("The PDF could not be read for rendering."));
    if (index < 0 || index >= m_pageCount)
        return failed(whyNot, QStringLiteral("The PDF has no page %1.").arg(index + 1));

    const QSizeF points = m_document->pagePointSize(index);
    // Page sizes are in points, 72 to the inch: 612 × 792 points at 150 dpi give 1275 × 1650
    // pixels.
    const QSize pixels(int(std::lround(points.width() * dpi / 72)), int(std::lround(points.height() * dpi / 72)));
    const QImage page = m_document->render(index, pixels);
    if (page.isNull())
        return failed(whyNot, QStringLiteral("The PDF page could not be rendered."));

    QImage onWhite(pixels, QImage::Format_RGB32);
    onWhite.fill(Qt::white);
    QPainter painter(&onWhite);
    painter.drawImage(0, 0, page);
    painter.end();
    // An inch is 0.0254 m, so 150 dpi becomes 5906 dots per metre.
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    onWhite.setDotsPerMeterX(dotsPerMeter);
    onWhite.setDotsPerMeterY(dotsPerMeter);
    return onWhite;
}

} // namespace merivo::raster
