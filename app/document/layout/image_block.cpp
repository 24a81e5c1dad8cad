/*
 * Fits a picture into a box and paints it, either from memory or from a file decoded on worker
 * threads. The file is handed to the decoder at construction and its picture taken in paint, which
 * waits until the decoding is done.
 */
#include "image_block.h"

#include "core/errors.h"
#include "decode_ahead.h"

#include <QPainter>

namespace merivo::layout {

QRectF fittedRect(QSizeF imageSize, const QRectF& box) {
    if (imageSize.isEmpty())
        return {};
    // A 4000 x 3000 image in a 200 x 200 box becomes 200 x 150, with 25 units left above and
    // below.
    const QSizeF size = imageSize.scaled(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.left() + (box.width() - size.width()) / 2, box.top() + (box.height() - size.height()) / 2,
                  size.width(), size.height());
}

Image::Image(QImage image, QSizeF box, bool lossless)
    : m_image(std::move(image))
    , m_box(box)
    , m_lossless(lossless) {}

Image::Image(const QString& path, QSizeF box, qreal pixelsPerUnit, std::shared_ptr<DecodeAhead> decoder)
    : m_box(box)
    , m_decoder(std::move(decoder))
    , m_file(m_decoder->add(path, box, pixelsPerUnit)) {}

void Image::paint(QPainter& painter, const QRectF& rect) const {
    QImage image = m_image;
    QSizeF imageSize = m_image.size();
    if (m_decoder) {
        DecodedFile decoded = m_decoder->take(m_file);
        if (!decoded.failure.isEmpty())
            throw Error(decoded.failure);
        image = std::move(decoded.image);
        // Fitted by the file's own size: the decoded pixels are rounded up, which can shift the
        // aspect slightly.
        imageSize = decoded.shownSize;
    }
    const QRectF target = fittedRect(imageSize, rect);
    if (target.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::LosslessImageRendering, m_lossless);
    painter.drawImage(target, image);
    painter.restore();
}

} // namespace merivo::layout
