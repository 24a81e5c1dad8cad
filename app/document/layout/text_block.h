#pragma once

#include "block.h"

#include <QColor>
#include <QString>

#include <memory>

class QTextLayout;

namespace merivo::layout {

struct TextStyle {
    qreal size = 12;
    bool bold = false;
    QColor color = Qt::black;
    // Line height as a multiple of the size; 0 keeps the font's own ascent plus descent.
    qreal lineHeight = 0;
};

// How a text that is wider than offered behaves.
enum class TextFit {
    Wrap,        // breaks into lines at word boundaries (inside a word when one word is too wide)
    ShrinkToFit, // stays on one line and is scaled down until it fits (never enlarged)
    Elide,       // stays on one line and is cut with an ellipsis
};

// A run of text in the document font. Line breaks in the text are kept.
class Text : public Block {
public:
    Text(QString text, TextStyle style = {}, TextFit fit = TextFit::Wrap, Qt::Alignment alignment = Qt::AlignLeft);
    ~Text() override;

    QSizeF measure(qreal availableWidth) const override;
    void paint(QPainter& painter, const QRectF& rect) const override;
    // Each line of a wrapped text is a piece of its own, so a long note can go on over a page.
    std::vector<Band> bands(qreal width) const override;

    const QString& text() const { return m_text; }

private:
    struct Shaped;
    const std::shared_ptr<const Shaped>& shaped(qreal availableWidth) const;
    void drawLines(QPainter& painter, const Shaped& shaped, QPointF origin, qreal room, int first, int last) const;

    QString m_text;
    TextStyle m_style;
    TextFit m_fit;
    Qt::Alignment m_alignment;
    // The shaping for the last width asked for: measuring and painting use the same lines.
    mutable std::shared_ptr<const Shaped> m_shaped;
};

} // namespace merivo::layout
