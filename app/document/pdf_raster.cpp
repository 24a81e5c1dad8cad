/*
 * Renders one page of a PDF held in memory to an opaque image at a chosen resolution, and can
 * encode that image as JPEG. A failure at any checked step throws Error.
 */
#include "pdf_raster.h"

#include "core/errors.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QPdfDocument>

#include <cmath>

namespace merivo {

QImage renderPdfPage(const QByteArray& pdf, int pageIndex, qreal dpi) {
    QByteArray bytes = pdf;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // Declared after the buffer, so it is destroyed first and never outlives the data it reads.
    QPdfDocument document;
    document.load(&buffer); // a buffer is read at once, without waiting on an event loop
    if (document.status() != QPdfDocument::Status::Ready)
        throw Error(QStringLiteral("The PDF could not be read for rendering."));
    // Page indexes start at 0, the number in the message at 1.
    if (pageIndex < 0 || pageIndex >= document.pageCount())
        throw Error(QStringLiteral("The PDF has no page %1.").arg(pageIndex + 1));

    const QSizeF points = document.pagePointSize(pageIndex);
    // A point is 1/72 inch: 595 points at 144 dpi give 1190 pixels.
    const QSize pixels(int(std::lround(points.width() * dpi / 72)), int(std::lround(points.height() * dpi / 72)));
    const QImage page = document.render(pageIndex, pixels);
    if (page.isNull())
        throw Error(QStringLiteral("The PDF page could not be rendered."));

    // Areas the page leaves transparent become white here; JPEG has no transparency.
    QImage onWhite(pixels, QImage::Format_RGB32);
    onWhite.fill(Qt::white);
    QPainter painter(&onWhite);
    painter.drawImage(0, 0, page);
    painter.end();
    // An inch is 0.0254 m, so 300 dpi is stored as 11811 dots per metre.
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    onWhite.setDotsPerMeterX(dotsPerMeter);
    onWhite.setDotsPerMeterY(dotsPerMeter);
    return onWhite;
}

QByteArray renderPdfPageAsJpeg(const QByteArray& pdf, int pageIndex, qreal dpi, int quality) {
    const QImage page = renderPdfPage(pdf, pageIndex, dpi);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(page) || jpeg.isEmpty())
        throw Error(QStringLiteral("The JPEG could not be encoded: %1").arg(writer.errorString()));
    return jpeg;
}

} // namespace merivo
