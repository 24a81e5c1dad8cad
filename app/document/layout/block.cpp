#include "block.h"

namespace merivo::layout {

std::vector<Band> Block::bands(qreal width) const {
    const QSizeF size = measure(width);
    return {Band{size.height(), [this, size](QPainter& painter, const QRectF& rect) {
                     paint(painter, QRectF(rect.topLeft(), size));
                 }}};
}

} // namespace merivo::layout
