#pragma once

#include "block.h"

#include <QByteArray>
#include <QColor>

#include <vector>

namespace merivo::layout {

// A QR symbol (error correction level L, the smallest version that holds the data) of the given
// bytes, drawn as a square of `size` units, with an optional white quiet zone inside that square.
// Data too long for any symbol leaves the square empty (modules() is 0).
class QrSymbol : public Block {
public:
    QrSymbol(const QByteArray& data, qreal size, qreal quietZone = 0);

    QSizeF measure(qreal) const override { return QSizeF(m_size, m_size); }
    void paint(QPainter& painter, const QRectF& rect) const override;

    int modules() const { return m_modules; }
    bool dark(int x, int y) const { return m_dark[std::size_t(y) * std::size_t(m_modules) + std::size_t(x)]; }

private:
    qreal m_size;
    qreal m_quietZone;
    int m_modules = 0;
    std::vector<bool> m_dark;
};

} // namespace merivo::layout
