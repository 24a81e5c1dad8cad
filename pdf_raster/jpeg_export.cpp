/*
 * Turns one PDF page into JPEG bytes: PdfPages draws it, then encodeJpeg packs the picture. Both
 * take the same whyNot, and a null page stops before encoding, so the reason from drawing stands.
 */
#include "jpeg_export.h"

#include "pdf_pages.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

namespace merivo::raster {

QByteArray encodeJpeg(const QImage& image, QString* whyNot) {
    QImage opaque = image;
    if (opaque.hasAlphaChannel()) {
        opaque = QImage(image.size(), QImage::Format_RGB32);
        opaque.fill(Qt::white);
        // A new QImage starts with a default resolution, so the source's is carried over;
        // otherwise the picture would keep its pixels but claim another printed size.
        opaque.setDotsPerMeterX(image.dotsPerMeterX());
        opaque.setDotsPerMeterY(image.dotsPerMeterY());
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(jpegQuality);
    if (!writer.write(opaque) || jpeg.isEmpty()) {
        if (whyNot)
            *whyNot = QStringLiteral("The JPEG could not be encoded: %1").arg(writer.errorString());
        return {};
    }
    return jpeg;
}

QByteArray pageAsJpeg(const QByteArray& pdf, int index, QString* whyNot) {
    const QImage page = PdfPages(pdf).render(index, jpegDpi, whyNot);
    return page.isNull() ? QByteArray() : encodeJpeg(page, whyNot);
}

} // namespace merivo::raster
