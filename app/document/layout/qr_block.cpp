#include "qr_block.h"

#include <QPainter>
#include <QPainterPath>

#include <qrcodegen/qrcodegen.hpp>

namespace merivo::layout {

QrSymbol::QrSymbol(const QByteArray& data, qreal size, qreal quietZone)
    : m_size(size)
    , m_quietZone(quietZone) {
    using qrcodegen::QrCode;
    using qrcodegen::QrSegment;
    const std::vector<std::uint8_t> bytes(data.begin(), data.end());
    try {
        // Byte mode from the exact bytes, level L kept (no boosting to a higher level).
        const QrCode code = QrCode::encodeSegments({QrSegment::makeBytes(bytes)}, QrCode::Ecc::LOW, QrCode::MIN_VERSION,
                                                   QrCode::MAX_VERSION, -1, false);
        m_modules = code.getSize();
        m_dark.resize(std::size_t(m_modules) * std::size_t(m_modules));
        for (int y = 0; y < m_modules; ++y) {
            for (int x = 0; x < m_modules; ++x)
                m_dark[std::size_t(y) * std::size_t(m_modules) + std::size_t(x)] = code.getModule(x, y);
        }
    } catch (const qrcodegen::data_too_long&) {
        // More than the largest symbol holds (about 2,900 bytes): the document goes out without
        // the symbol rather than not at all.
        m_modules = 0;
        m_dark.clear();
    }
}

void QrSymbol::paint(QPainter& painter, const QRectF& rect) const {
    const QRectF square(rect.topLeft(), QSizeF(m_size, m_size));
    if (m_quietZone > 0)
        painter.fillRect(square, Qt::white);
    if (m_modules == 0)
        return;
    const qreal module = (m_size - 2 * m_quietZone) / m_modules;
    const QPointF origin = square.topLeft() + QPointF(m_quietZone, m_quietZone);

    // One filled path of horizontal runs: a single fill leaves no hairline seams between modules
    // in PDF viewers.
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (int y = 0; y < m_modules; ++y) {
        int x = 0;
        while (x < m_modules) {
            if (!dark(x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < m_modules && dark(x, y))
                ++x;
            path.addRect(QRectF(origin.x() + start * module, origin.y() + y * module, (x - start) * module, module));
        }
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillPath(path, Qt::black);
    painter.restore();
}

} // namespace merivo::layout
