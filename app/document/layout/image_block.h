#pragma once

#include "block.h"

#include <QImage>
#include <QString>

#include <memory>

namespace merivo::layout {

class DecodeAhead;

// An image scaled to fit a fixed box, aspect kept, centred in it.
class Image : public Block {
public:
    // An image already in memory (a logo). Lossless images are embedded without lossy
    // compression, so a logo's lettering stays sharp.
    Image(QImage image, QSizeF box, bool lossless);
    // An image file decoded by `decoder` on its workers, ahead of painting, scaled down to
    // `pixelsPerUnit` times the size it is printed at: pages of photos never hold more decoded
    // photos than the decoder's window. Throws merivo::Error from paint when the file is not a
    // readable image.
    Image(const QString& path, QSizeF box, qreal pixelsPerUnit, std::shared_ptr<DecodeAhead> decoder);

    QSizeF measure(qreal) const override { return m_box; }
    void paint(QPainter& painter, const QRectF& rect) const override;

private:
    QImage m_image;
    QSizeF m_box;
    bool m_lossless = false;
    std::shared_ptr<DecodeAhead> m_decoder;
    int m_file = -1; // the file's number with the decoder
};

// The rect of an image of `imageSize` scaled to fit `box` with its aspect kept, centred.
QRectF fittedRect(QSizeF imageSize, const QRectF& box);

} // namespace merivo::layout
