#include "image_block.h"

#include "core/errors.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <cmath>

namespace merivo::layout {

QRectF fittedRect(QSizeF imageSize, const QRectF& box) {
    if (imageSize.isEmpty())
        return {};
    const QSizeF size = imageSize.scaled(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.left() + (box.width() - size.width()) / 2, box.top() + (box.height() - size.height()) / 2,
                  size.width(), size.height());
}

Image::Image(QImage image, QSizeF box, bool lossless)
    : m_image(std::move(image))
    , m_box(box)
    , m_lossless(lossless) {}

Image::Image(QString path, QSizeF box, qreal pixelsPerUnit)
    : m_path(std::move(path))
    , m_box(box)
    , m_pixelsPerUnit(pixelsPerUnit) {}

QImage Image::decodeFile(const QRectF& box, QSizeF& imageSize) const {
    QImageReader reader(m_path);
    reader.setAutoTransform(true); // photos taken upright on a phone stand upright
    const QSize stored = reader.size();
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSizeF shown = turned ? stored.transposed() : stored;
    const QString name = QFileInfo(m_path).fileName();
    if (!stored.isValid())
        throw Error(QStringLiteral("The photo %1 is not a readable image.").arg(name));

    // Decode straight to the printed size (JPEG decoders scale while decoding, so a 12-megapixel
    // photo never lies in memory whole).
    const QSizeF printed = fittedRect(shown, box).size() * m_pixelsPerUnit;
    if (printed.width() < shown.width() && printed.height() < shown.height()) {
        const QSize target(std::max(1, int(std::ceil(printed.width()))), std::max(1, int(std::ceil(printed.height()))));
        reader.setScaledSize(turned ? target.transposed() : target);
    }
    QImage image = reader.read();
    if (image.isNull())
        throw Error(QStringLiteral("The photo %1 is not a readable image.").arg(name));
    imageSize = shown;
    return image;
}

void Image::paint(QPainter& painter, const QRectF& rect) const {
    QSizeF imageSize = m_image.size();
    const QImage image = m_path.isEmpty() ? m_image : decodeFile(rect, imageSize);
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
