/*
 * Implements the blocks that arrange, pad, align and separate other blocks. Measuring runs down
 * the tree with an offered width and brings sizes back up; painting measures the children again
 * instead of keeping results, so both must come to the same sizes for the same width. For page
 * flow, bands() exposes the places where a container may be broken, and a container that can't be
 * broken there stays one piece.
 */
#include "containers.h"

#include "lanes.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace merivo::layout {

namespace {
qreal atLeastZero(qreal value) {
    return std::max<qreal>(value, 0);
}
} // namespace

// Row

Row::Row(std::vector<Child> children, Cross cross)
    : m_children(std::move(children))
    , m_cross(cross) {}

// Shares out the width in three passes, in order of claim: fixed children, then natural ones, then
// flexible ones. With 200 offered, a fixed child of 50 and a natural one that takes 30, flexible
// factors 1 and 2 divide the remaining 120 into 40 and 80. Sizes keep the children's order
// whatever pass set them.
std::vector<QSizeF> Row::childSizes(qreal availableWidth) const {
    std::vector<QSizeF> sizes(m_children.size());
    qreal left = availableWidth;
    qreal factors = 0;
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        const Child& child = m_children[i];
        if (child.sizing == Child::Sizing::Fixed) {
            sizes[i] = QSizeF(child.width, child.block->measure(child.width).height());
            left -= child.width;
        } else if (child.sizing == Child::Sizing::Flexible) {
            factors += child.width;
        }
    }
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        const Child& child = m_children[i];
        if (child.sizing == Child::Sizing::Natural) {
            // Natural children are served in order, so an earlier one can leave less for the next.
            // Once the width is used up, the rest are offered zero, not a negative width.
            sizes[i] = child.block->measure(atLeastZero(left));
            left -= sizes[i].width();
        }
    }
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        const Child& child = m_children[i];
        if (child.sizing == Child::Sizing::Flexible) {
            // The remainder isn't reduced inside this pass, so each share is taken from the same
            // amount. Factors that sum to zero give zero width instead of a division by zero.
            const qreal width = factors > 0 ? atLeastZero(left) * child.width / factors : 0;
            sizes[i] = QSizeF(width, child.block->measure(width).height());
        }
    }
    return sizes;
}

QSizeF Row::measure(qreal availableWidth) const {
    const std::vector<QSizeF> sizes = childSizes(availableWidth);
    qreal width = 0;
    qreal height = 0;
    bool flexible = false;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        width += sizes[i].width();
        height = std::max(height, sizes[i].height());
        flexible = flexible || m_children[i].sizing == Child::Sizing::Flexible;
    }
    // A flexible child makes the row claim at least the whole offer, even when its factor is zero.
    // Fixed children may still push the width past it.
    return QSizeF(flexible ? std::max(width, availableWidth) : width, height);
}

void Row::paint(QPainter& painter, const QRectF& rect) const {
    const std::vector<QSizeF> sizes = childSizes(rect.width());
    // Centring uses the tallest child, not the height of the rect: beside a child 40 tall, one 20
    // tall starts 10 lower, however tall the rect is.
    qreal height = 0;
    for (const QSizeF& size : sizes)
        height = std::max(height, size.height());
    qreal x = rect.left();
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const qreal top = m_cross == Cross::Center ? rect.top() + (height - sizes[i].height()) / 2 : rect.top();
        m_children[i].block->paint(painter, QRectF(QPointF(x, top), sizes[i]));
        x += sizes[i].width();
    }
}

std::vector<Band> Row::bands(qreal width) const {
    // The default gives exactly one band, so front() is valid below. A centred row returns it
    // without a split function and can't be cut.
    std::vector<Band> whole = Block::bands(width);
    if (m_cross != Cross::Top)
        return whole;
    // Top-aligned children (boxes side by side, the title beside the logo) are cut together when
    // the row is taller than a page.
    whole.front().split = laneSplitter(
        [this, width] {
            // Sizes come from the same width as in painting, which puts each lane at the x where
            // its child is painted whole.
            const std::vector<QSizeF> sizes = childSizes(width);
            std::vector<Lane> lanes;
            qreal x = 0;
            for (std::size_t i = 0; i < sizes.size(); ++i) {
                lanes.push_back(Lane{x, sizes[i].width(), m_children[i].block->bands(sizes[i].width())});
                x += sizes[i].width();
            }
            return lanes;
        },
        {});
    return whole;
}

// Column

Column::Column(BlockList children, Cross cross)
    : m_children(std::move(children))
    , m_cross(cross) {}

// Heights add up while the width is that of the widest child, capped at the offer: a child 300
// wide in a column offered 200 reports 200. A stretching column takes the offer itself.
QSizeF Column::measure(qreal availableWidth) const {
    qreal width = 0;
    qreal height = 0;
    for (const BlockPtr& child : m_children) {
        const QSizeF size = child->measure(availableWidth);
        width = std::max(width, size.width());
        height += size.height();
    }
    return QSizeF(m_cross == Cross::Stretch ? availableWidth : std::min(width, atLeastZero(availableWidth)), height);
}

// In a column 100 wide, a child of 60 starts at 20 when centred and at 40 when end-aligned.
qreal Column::childLeft(qreal childWidth, qreal columnWidth) const {
    switch (m_cross) {
    case Cross::Center:
        return (columnWidth - childWidth) / 2;
    case Cross::End:
        return columnWidth - childWidth;
    case Cross::Start:
    case Cross::Stretch:
        break;
    }
    return 0;
}

void Column::paint(QPainter& painter, const QRectF& rect) const {
    qreal y = rect.top();
    for (const BlockPtr& child : m_children) {
        QSizeF size = child->measure(rect.width());
        // Only the width is stretched; the height stays as measured, since the next child starts
        // right below it.
        if (m_cross == Cross::Stretch)
            size.setWidth(rect.width());
        child->paint(painter, QRectF(QPointF(rect.left() + childLeft(size.width(), rect.width()), y), size));
        y += size.height();
    }
}

std::vector<Band> Column::bands(qreal width) const {
    std::vector<Band> all;
    for (const BlockPtr& child : m_children) {
        if (m_cross == Cross::Start || m_cross == Cross::Stretch) {
            std::vector<Band> pieces = child->bands(width);
            // A default band paints at the measured size and would ignore the stretched width, so
            // a lone piece gets a painter that fills the rect. Its height, frames and split
            // function stay as they were.
            if (m_cross == Cross::Stretch && pieces.size() == 1) {
                const Block* block = child.get();
                pieces.front().paint = [block](QPainter& painter, const QRectF& rect) { block->paint(painter, rect); };
            }
            std::move(pieces.begin(), pieces.end(), std::back_inserter(all));
            continue;
        }
        // A centred or end-aligned child is placed whole.
        const QSizeF size = child->measure(width);
        // The band's rect is as wide as the column, so the child's offset is worked out now and
        // carried in the painter.
        const qreal left = childLeft(size.width(), width);
        const Block* block = child.get();
        all.push_back(Band{size.height(), [block, size, left](QPainter& painter, const QRectF& rect) {
                               block->paint(painter, QRectF(rect.topLeft() + QPointF(left, 0), size));
                           }});
    }
    return all;
}

// Box

Box::Box(Style style, BlockPtr child)
    : m_style(style)
    , m_child(std::move(child)) {}

BlockPtr padding(const QMarginsF& margins, BlockPtr child) {
    return std::make_unique<Box>(Box::Style{.padding = margins}, std::move(child));
}

QSizeF Box::measure(qreal availableWidth) const {
    const QMarginsF& p = m_style.padding;
    // A fixed size wins over the offered width, the padding and the child's own size.
    if (m_style.size)
        return *m_style.size;
    const QSizeF inner = m_child->measure(atLeastZero(availableWidth - p.left() - p.right()));
    return QSizeF(inner.width() + p.left() + p.right(), inner.height() + p.top() + p.bottom());
}

void Box::paintFrame(QPainter& painter, const QRectF& rect, bool continuedAbove, bool continuedBelow) const {
    if (m_style.fill || m_style.border) {
        painter.save();
        // A pen draws half its width on either side of the path, so moving the path in by half
        // keeps the border inside the rect.
        const qreal inset = m_style.border ? m_style.borderWidth / 2 : 0;
        // A box broken across pages keeps its inner space at the break: it reaches into the margin.
        const qreal above = continuedAbove ? m_style.padding.top() : 0;
        const qreal below = continuedBelow ? m_style.padding.bottom() : 0;
        // With a border of 2 and a top padding of 8, a rect starting at 100 gives a path starting
        // at 101, or at 93 when the box continues from an earlier page.
        const QRectF frame = rect.adjusted(inset, inset - above, -inset, below - inset);
        painter.setPen(m_style.border ? QPen(*m_style.border, m_style.borderWidth) : QPen(Qt::NoPen));
        painter.setBrush(m_style.fill ? QBrush(*m_style.fill) : QBrush(Qt::NoBrush));
        if (m_style.radius > 0) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.drawRoundedRect(frame, m_style.radius, m_style.radius);
        } else {
            painter.drawRect(frame);
        }
        painter.restore();
    }
}

void Box::paint(QPainter& painter, const QRectF& rect) const {
    paintFrame(painter, rect);
    const QRectF inner = rect.marginsRemoved(m_style.padding);
    // In a box of fixed size the child keeps its measured size and is centred; otherwise it is
    // given the whole area inside the padding.
    if (m_style.size) {
        const QSizeF size = m_child->measure(inner.width());
        const QPointF offset((inner.width() - size.width()) / 2, (inner.height() - size.height()) / 2);
        m_child->paint(painter, QRectF(inner.topLeft() + offset, size));
    } else {
        m_child->paint(painter, inner);
    }
}

std::vector<Band> Box::bands(qreal width) const {
    if (m_style.size)
        return Block::bands(width);
    const QMarginsF& p = m_style.padding;
    // The box may be narrower than the offer, so the child is broken at the width it really gets
    // and the frame is as wide as the box.
    const qreal outer = measure(width).width();
    const qreal inner = std::max<qreal>(outer - p.left() - p.right(), 0);
    std::vector<Band> pieces = m_child->bands(inner);
    // With at most one piece inside there is nowhere to break, so the box is placed whole and
    // paints its own frame.
    if (pieces.size() <= 1)
        return Block::bands(width);

    const FrameRef self{this, 0, outer};
    std::vector<Band> all;
    all.reserve(pieces.size() + 2);
    // The padding bands have no painter: they reserve height and, by naming the frame, make it
    // reach around the padding.
    all.push_back(Band{p.top(), {}, false, {self}});
    for (Band& piece : pieces) {
        Band shifted = shiftedBand(std::move(piece), p.left(), inner);
        // Added after the shift, so the frame stays at the box's left edge while the piece moves
        // in by the padding. It goes in front because frames are listed outermost first.
        shifted.frames.insert(shifted.frames.begin(), self);
        all.push_back(std::move(shifted));
    }
    all.push_back(Band{p.bottom(), {}, false, {self}});
    return all;
}

// FixedWidth

FixedWidth::FixedWidth(qreal width, BlockPtr child)
    : m_width(width)
    , m_child(std::move(child)) {}

QSizeF FixedWidth::measure(qreal availableWidth) const {
    // The set width is an upper limit: 120 offered only 80 becomes 80, and the child's height is
    // taken at that width.
    const qreal width = std::min(m_width, atLeastZero(availableWidth));
    return QSizeF(width, m_child->measure(width).height());
}

void FixedWidth::paint(QPainter& painter, const QRectF& rect) const {
    m_child->paint(painter, rect);
}

// Align

Align::Align(Qt::Alignment alignment, BlockPtr child)
    : m_alignment(alignment)
    , m_child(std::move(child)) {}

QSizeF Align::measure(qreal availableWidth) const {
    // Claims the full offer even for a small child, which leaves painting the room to move it
    // sideways.
    return QSizeF(atLeastZero(availableWidth), m_child->measure(availableWidth).height());
}

void Align::paint(QPainter& painter, const QRectF& rect) const {
    // The child is painted at its measured size at the top of the rect. Right wins over centre if
    // both flags are set, and without either it stays left.
    const QSizeF size = m_child->measure(rect.width());
    qreal left = rect.left();
    if (m_alignment & Qt::AlignRight)
        left = rect.right() - size.width();
    else if (m_alignment & Qt::AlignHCenter)
        left = rect.left() + (rect.width() - size.width()) / 2;
    m_child->paint(painter, QRectF(QPointF(left, rect.top()), size));
}

// Gap

std::vector<Band> Gap::bands(qreal) const {
    // Has no painter, and the last value lets page flow drop the space at the top of a page.
    return {Band{m_size.height(), {}, true}};
}

// Divider

Divider::Divider(QColor color, qreal thickness, qreal space)
    : m_color(color)
    , m_thickness(thickness)
    , m_space(space) {}

QSizeF Divider::measure(qreal availableWidth) const {
    // The space counts above and below: a thickness of 1 with a space of 6 takes 13, and the line
    // is painted 6 below the top.
    return QSizeF(atLeastZero(availableWidth), m_thickness + 2 * m_space);
}

void Divider::paint(QPainter& painter, const QRectF& rect) const {
    painter.fillRect(QRectF(rect.left(), rect.top() + m_space, rect.width(), m_thickness), m_color);
}

} // namespace merivo::layout
