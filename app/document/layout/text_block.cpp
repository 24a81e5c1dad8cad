#include "text_block.h"

#include "fonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace merivo::layout {

struct Text::Shaped {
    qreal forWidth = -1;
    std::unique_ptr<QTextLayout> layout;
    std::vector<qreal> lineTops; // where each line's slot begins; one more entry for the end
    QSizeF size;                 // unscaled size of the shaped lines
    qreal scale = 1;             // below 1 when a one-line text was shrunk to fit
};

Text::Text(QString text, TextStyle style, TextFit fit, Qt::Alignment alignment)
    : m_text(std::move(text))
    , m_style(std::move(style))
    , m_fit(fit)
    , m_alignment(alignment) {}

Text::~Text() = default;

const std::shared_ptr<const Text::Shaped>& Text::shaped(qreal availableWidth) const {
    if (m_shaped) {
        // Lines that fit a narrower width than they were broken for break the same way there.
        const qreal used = m_shaped->size.width() * m_shaped->scale;
        const bool same = m_shaped->forWidth == availableWidth;
        const bool narrowerButFits =
            m_shaped->scale == 1 && availableWidth <= m_shaped->forWidth && availableWidth + 0.01 >= used;
        if (same || narrowerButFits)
            return m_shaped;
    }

    auto shaped = std::make_shared<Shaped>();
    shaped->forWidth = availableWidth;
    const QFont font = documentFont(m_style.size, m_style.bold);
    QString text = m_text;
    if (m_fit == TextFit::Wrap) {
        text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    } else {
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (m_fit == TextFit::Elide) {
            const QFontMetricsF metrics(font, measuringDevice());
            text = metrics.elidedText(text, Qt::ElideRight, availableWidth);
        }
    }

    QTextOption option;
    option.setWrapMode(m_fit == TextFit::Wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    // Shaped for the 72-dpi measuring device, so that a font point is a layout unit; painting draws
    // these very glyph positions, so what is measured is what is drawn.
    shaped->layout = std::make_unique<QTextLayout>(text, font, measuringDevice());
    QTextLayout& layout = *shaped->layout;
    layout.setTextOption(option);

    const qreal fixedLineHeight = m_style.lineHeight > 0 ? m_style.lineHeight * m_style.size : 0;
    qreal y = 0;
    qreal width = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // One-line texts get room without limit; they are shrunk or were elided above.
        line.setLineWidth(m_fit == TextFit::Wrap ? std::max<qreal>(availableWidth, 0) : 1e6);
        const qreal natural = line.height();
        const qreal height = fixedLineHeight > 0 ? fixedLineHeight : natural;
        // With a set line height the glyphs sit in the middle of the taller or shorter line.
        line.setPosition(QPointF(0, y + (height - natural) / 2));
        shaped->lineTops.push_back(y);
        y += height;
        width = std::max(width, line.naturalTextWidth());
    }
    layout.endLayout();
    shaped->lineTops.push_back(y);
    shaped->size = QSizeF(width, y);
    if (m_fit == TextFit::ShrinkToFit && width > availableWidth && width > 0)
        shaped->scale = std::max<qreal>(availableWidth, 0) / width;

    m_shaped = std::move(shaped);
    return m_shaped;
}

QSizeF Text::measure(qreal availableWidth) const {
    const Shaped& s = *shaped(availableWidth);
    return QSizeF(std::min(s.size.width() * s.scale, std::max<qreal>(availableWidth, 0)), s.size.height() * s.scale);
}

void Text::drawLines(QPainter& painter, const Shaped& s, qreal room, int first, int last) const {
    painter.save();
    painter.setPen(m_style.color);
    painter.scale(s.scale, s.scale);
    for (int i = first; i < last; ++i) {
        const QTextLine line = s.layout->lineAt(i);
        qreal x = 0;
        if (m_alignment & Qt::AlignRight)
            x = room - line.naturalTextWidth();
        else if (m_alignment & Qt::AlignHCenter)
            x = (room - line.naturalTextWidth()) / 2;
        line.draw(&painter, QPointF(x, 0));
    }
    painter.restore();
}

void Text::paint(QPainter& painter, const QRectF& rect) const {
    // Lines shaped while measuring are kept when they fit the rect; a narrower rect reshapes.
    const bool fits = m_shaped && m_shaped->size.width() * m_shaped->scale <= rect.width() + 0.01;
    const std::shared_ptr<const Shaped> s = fits ? m_shaped : shaped(rect.width());
    painter.save();
    painter.translate(rect.topLeft());
    drawLines(painter, *s, rect.width() / s->scale, 0, s->layout->lineCount());
    painter.restore();
}

std::vector<Band> Text::bands(qreal width) const {
    const std::shared_ptr<const Shaped> s = shaped(width);
    const int lines = s->layout->lineCount();
    if (lines <= 1 || s->scale != 1)
        return Block::bands(width);
    std::vector<Band> bands;
    bands.reserve(std::size_t(lines));
    for (int i = 0; i < lines; ++i) {
        const qreal top = s->lineTops[std::size_t(i)];
        const qreal height = s->lineTops[std::size_t(i) + 1] - top;
        // The band keeps the shaping alive: a later measuring at another width cannot pull it away.
        bands.push_back(Band{height, [this, s, top, i](QPainter& painter, const QRectF& rect) {
                                 painter.save();
                                 painter.translate(rect.topLeft() - QPointF(0, top));
                                 drawLines(painter, *s, s->size.width(), i, i + 1);
                                 painter.restore();
                             }});
    }
    return bands;
}

} // namespace merivo::layout
