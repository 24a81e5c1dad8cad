#include "text_block.h"

#include "fonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace merivo::layout {

struct Text::Shaped {
    qreal forWidth = -1;
    // One layout per paragraph piece: a word too long for any line is laid out on its own (see
    // wrapPieces), the rest in pieces between such words.
    std::vector<std::unique_ptr<QTextLayout>> layouts;
    std::vector<std::pair<std::size_t, int>> lines; // (layout, line in it), top to bottom
    std::vector<qreal> lineTops;                    // where each line's slot begins; one more entry for the end
    QSizeF size;                                    // unscaled size of the shaped lines
    qreal scale = 1;                                // below 1 when a one-line text was shrunk to fit

    QTextLine line(std::size_t index) const {
        const auto [layoutIndex, lineIndex] = lines[index];
        return layouts[layoutIndex]->lineAt(lineIndex);
    }
};

namespace {

// Words longer than this many characters are laid out on their own. Qt's line breaking measures a
// word whole before it breaks it inside, once for every line the word covers: a pasted text
// without spaces would cost time with the square of its length.
constexpr qsizetype longWord = 200;

// Texts up to this length keep their shaped glyphs from measuring to painting.
constexpr qsizetype keptShapingLength = 20'000;

struct Piece {
    QString text;
    bool longWord = false;
};

// The text cut before and after each word longer than `longWord`, so that such a word begins on a
// line of its own (as Qt places a word that no line can hold) and is broken at each line's end.
std::vector<Piece> wrapPieces(const QString& text) {
    std::vector<Piece> pieces;
    qsizetype pieceStart = 0;
    qsizetype i = 0;
    const qsizetype length = text.size();
    while (i < length) {
        if (text.at(i).isSpace()) {
            ++i;
            continue;
        }
        const qsizetype wordStart = i;
        while (i < length && !text.at(i).isSpace())
            ++i;
        if (i - wordStart <= longWord)
            continue;
        if (wordStart > pieceStart)
            pieces.push_back({text.mid(pieceStart, wordStart - pieceStart), false});
        pieces.push_back({text.mid(wordStart, i - wordStart), true});
        // The blank after the word is where its last line ends.
        pieceStart = std::min(i + 1, length);
    }
    if (pieceStart < length || pieces.empty())
        pieces.push_back({text.mid(pieceStart), false});
    return pieces;
}

// Texts up to this length that are alike (the same words in the same style for the same width)
// share one shaping while any of them lives: the unit, the quantity and the kind of work repeat in
// nearly every row of an items table, and shaping them is most of what a short cell costs.
constexpr qsizetype sharedShapingLength = 200;

struct ShapingKey {
    QString text;
    qreal size;
    bool bold;
    qreal lineHeight;
    TextFit fit;
    qreal width;

    bool operator==(const ShapingKey&) const = default;
};

struct ShapingKeyHash {
    std::size_t operator()(const ShapingKey& key) const {
        return qHashMulti(0, key.text, key.size, key.bold, key.lineHeight, int(key.fit), key.width);
    }
};

template <typename Shaped> class SharedShapings {
public:
    std::shared_ptr<const Shaped> find(const ShapingKey& key) const {
        const auto found = m_shapings.find(key);
        return found == m_shapings.end() ? nullptr : found->second.lock();
    }

    void keep(ShapingKey key, const std::shared_ptr<const Shaped>& shaped) {
        // Entries of documents that are gone are dropped now and then, so the table holds about
        // what the living documents show.
        if (m_shapings.size() >= m_nextSweep) {
            std::erase_if(m_shapings, [](const auto& entry) { return entry.second.expired(); });
            m_nextSweep = std::max<std::size_t>(2 * m_shapings.size(), 1024);
        }
        m_shapings.insert_or_assign(std::move(key), shaped);
    }

private:
    std::unordered_map<ShapingKey, std::weak_ptr<const Shaped>, ShapingKeyHash> m_shapings;
    std::size_t m_nextSweep = 1024;
};

} // namespace

Text::Text(QString text, TextStyle style, TextFit fit, Qt::Alignment alignment)
    : m_text(std::move(text))
    , m_style(style)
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

    // A shaping belongs to the thread that made it (its font engines do), so each thread shares
    // among its own texts.
    thread_local SharedShapings<Shaped> shared;
    std::optional<ShapingKey> key;
    if (m_text.size() <= sharedShapingLength) {
        key = ShapingKey{m_text, m_style.size, m_style.bold, m_style.lineHeight, m_fit, availableWidth};
        if (std::shared_ptr<const Shaped> found = shared.find(*key)) {
            m_shaped = std::move(found);
            return m_shaped;
        }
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

    const bool wrap = m_fit == TextFit::Wrap;
    const std::vector<Piece> pieces = wrap ? wrapPieces(text) : std::vector<Piece>{{text, false}};
    const qreal fixedLineHeight = m_style.lineHeight > 0 ? m_style.lineHeight * m_style.size : 0;
    qreal y = 0;
    qreal width = 0;
    for (const Piece& piece : pieces) {
        QTextOption option;
        option.setWrapMode(!wrap            ? QTextOption::NoWrap
                           : piece.longWord ? QTextOption::WrapAnywhere
                                            : QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setUseDesignMetrics(true);
        // Shaped for the 72-dpi measuring device, so that a font point is a layout unit; painting
        // draws these very glyph positions, so what is measured is what is drawn.
        auto layout = std::make_unique<QTextLayout>(piece.text, font, measuringDevice());
        layout->setTextOption(option);
        // Qt drops the shaped glyphs at the end of a layout and shapes the text again when it is
        // drawn; keeping them halves the cost of a table of short cells. Very long texts are
        // shaped again instead, so their memory stays that of their lines.
        layout->setCacheEnabled(piece.text.size() <= keptShapingLength);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            // One-line texts get room without limit; they are shrunk or were elided above.
            line.setLineWidth(wrap ? std::max<qreal>(availableWidth, 0) : 1e6);
            const qreal natural = line.height();
            const qreal height = fixedLineHeight > 0 ? fixedLineHeight : natural;
            // With a set line height the glyphs sit in the middle of the taller or shorter line.
            line.setPosition(QPointF(0, y + (height - natural) / 2));
            shaped->lines.emplace_back(shaped->layouts.size(), line.lineNumber());
            shaped->lineTops.push_back(y);
            y += height;
            width = std::max(width, line.naturalTextWidth());
        }
        layout->endLayout();
        shaped->layouts.push_back(std::move(layout));
    }
    shaped->lineTops.push_back(y);
    shaped->size = QSizeF(width, y);
    if (m_fit == TextFit::ShrinkToFit && width > availableWidth && width > 0)
        shaped->scale = std::max<qreal>(availableWidth, 0) / width;

    m_shaped = std::move(shaped);
    if (key)
        shared.keep(std::move(*key), m_shaped);
    return m_shaped;
}

QSizeF Text::measure(qreal availableWidth) const {
    const Shaped& s = *shaped(availableWidth);
    return QSizeF(std::min(s.size.width() * s.scale, std::max<qreal>(availableWidth, 0)), s.size.height() * s.scale);
}

void Text::drawLines(QPainter& painter, const Shaped& s, QPointF origin, qreal room, int first, int last) const {
    // A saved and restored painter costs a PDF a graphics state of its own for every cell; a text
    // that is not scaled only sets the pen's colour, and puts the pen back.
    const bool scaled = s.scale != 1;
    const QPen pen = painter.pen();
    if (scaled) {
        painter.save();
        painter.translate(origin);
        painter.scale(s.scale, s.scale);
        origin = QPointF();
    }
    const bool recoloured = pen.color() != m_style.color || pen.style() != Qt::SolidLine;
    if (recoloured)
        painter.setPen(m_style.color);
    for (int i = first; i < last; ++i) {
        const QTextLine line = s.line(std::size_t(i));
        qreal x = 0;
        if (m_alignment & Qt::AlignRight)
            x = room - line.naturalTextWidth();
        else if (m_alignment & Qt::AlignHCenter)
            x = (room - line.naturalTextWidth()) / 2;
        line.draw(&painter, origin + QPointF(x, 0));
    }
    if (scaled)
        painter.restore();
    else if (recoloured)
        painter.setPen(pen);
}

void Text::paint(QPainter& painter, const QRectF& rect) const {
    // Lines shaped while measuring are kept when they fit the rect; a narrower rect reshapes.
    const bool fits = m_shaped && m_shaped->size.width() * m_shaped->scale <= rect.width() + 0.01;
    const std::shared_ptr<const Shaped> s = fits ? m_shaped : shaped(rect.width());
    drawLines(painter, *s, rect.topLeft(), rect.width() / s->scale, 0, int(s->lines.size()));
}

std::vector<Band> Text::bands(qreal width) const {
    const std::shared_ptr<const Shaped> s = shaped(width);
    const int lines = int(s->lines.size());
    if (lines <= 1 || s->scale != 1)
        return Block::bands(width);
    std::vector<Band> bands;
    bands.reserve(std::size_t(lines));
    for (int i = 0; i < lines; ++i) {
        const qreal top = s->lineTops[std::size_t(i)];
        const qreal height = s->lineTops[std::size_t(i) + 1] - top;
        // The band keeps the shaping alive: a later measuring at another width cannot pull it away.
        bands.push_back(Band{height, [this, s, top, i](QPainter& painter, const QRectF& rect) {
                                 drawLines(painter, *s, rect.topLeft() - QPointF(0, top), s->size.width(), i, i + 1);
                             }});
    }
    return bands;
}

} // namespace merivo::layout
