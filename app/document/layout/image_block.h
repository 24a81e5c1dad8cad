#pragma once

#include "block.h"

#include <QImage>
#include <QString>

namespace merivo::layout {

// An image scaled to fit a fixed box, aspect kept, centred in it.
class Image : public Block {
public:
    // An image already in memory (a logo). Lossless images are embedded without lossy
    // compression, so a logo's lettering stays sharp.
    Image(QImage image, QSizeF box, bool lossless);
    // An image file decoded only while it is painted, scaled down to `pixelsPerUnit` times the
    // size it is printed at: pages of photos never hold more than one decoded photo. Throws
    // merivo::Error from paint when the file is not a readable image.
    Image(QString path, QSizeF box, qreal pixelsPerUnit);

    QSizeF measure(qreal) const override { return m_box; }
    void paint(QPainter& painter, const QRectF& rect) const override;

private:
    QImage decodeFile(const QRectF& target, QSizeF& imageSize) const;

    QImage m_image;
    QString m_path;
    QSizeF m_box;
    bool m_lossless = false;
    qreal m_pixelsPerUnit = 0;
};

// The rect of an image of `imageSize` scaled to fit `box` with its aspect kept, centred.
QRectF fittedRect(QSizeF imageSize, const QRectF& box);

} // namespace merivo::layout
