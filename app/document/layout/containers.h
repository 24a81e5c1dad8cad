#pragma once

#include "block.h"

#include <QColor>
#include <QMarginsF>

#include <optional>

namespace merivo::layout {

// Blocks that arrange or decorate other blocks.

// Children side by side. Fixed children take their width, natural ones the width they measure
// (in order, from what is left), and flexible ones share the rest by their factors.
class Row : public Block {
public:
    enum class Cross { Top, Center };
    struct Child {
        BlockPtr block;
        enum class Sizing { Natural, Fixed, Flexible } sizing = Sizing::Natural;
        qreal width = 0; // Fixed: the width; Flexible: the factor
    };
    static Child natural(BlockPtr block) { return {std::move(block), Child::Sizing::Natural, 0}; }
    static Child fixed(qreal width, BlockPtr block) { return {std::move(block), Child::Sizing::Fixed, width}; }
    static Child flexible(BlockPtr block, qreal factor = 1) {
        return {std::move(block), Child::Sizing::Flexible, factor};
    }

    explicit Row(std::vector<Child> children, Cross cross = Cross::Top);

    QSizeF measure(qreal availableWidth) const override;
    void paint(QPainter& painter, const QRectF& rect) const override;
    // One piece; a top-aligned row that a page cannot hold is cut between its children's lines.
    std::vector<Band> bands(qreal width) const override;

private:
    std::vector<QSizeF> childSizes(qreal availableWidth) const;

    std::vector<Child> m_children;
    Cross m_cross;
};

// Children one below the other. With Stretch every child is painted at the column's full width.
class Column : public Block {
public:
    enum class Cross { Start, Center, End, Stretch };
    explicit Column(BlockList children, Cross cross = Cross::Start);

    QSizeF measure(qreal availableWidth) const override;
    void paint(QPainter& painter, const QRectF& rect) const override;
    // The bands of the children, one after another: a column breaks wherever its children do.
    std::vector<Band> bands(qreal width) const override;

private:
    qreal childLeft(qreal childWidth, qreal columnWidth) const;

    BlockList m_children;
    Cross m_cross;
};

// A frame around a child: inner padding, an optional fill, an optional border drawn inside the
// frame's edge, rounded corners, and optionally a fixed outer size with the child centred in it.
class Box : public Block, public Frame {
public:
    struct Style {
        QMarginsF padding{};
        std::optional<QColor> fill{};
        std::optional<QColor> border{};
        qreal borderWidth = 1;
        qreal radius = 0;
        std::optional<QSizeF> size{}; // fixed outer size; the child is centred inside
    };
    Box(Style style, BlockPtr child);

    QSizeF measure(qreal availableWidth) const override;
    void paint(QPainter& painter, const QRectF& rect) const override;
    // A box whose content breaks (lines of a long note) breaks with it; its frame is then drawn
    // around its part on each page.
    std::vector<Band> bands(qreal width) const override;
    void paintFrame(QPainter& painter, const QRectF& rect, bool continuedAbove = false,
                    bool continuedBelow = false) const override;

private:
    Style m_style;
    BlockPtr m_child;
};

BlockPtr padding(const QMarginsF& margins, BlockPtr child);

// Gives its child exactly `width` (not more than offered) and paints it at that width.
class FixedWidth : public Block {
public:
    FixedWidth(qreal width, BlockPtr child);
    QSizeF measure(qreal availableWidth) const override;
    void paint(QPainter& painter, const QRectF& rect) const override;

private:
    qreal m_width;
    BlockPtr m_child;
};

// Takes the whole width offered and places its child, at the child's own width, at the right edge
// (or in the middle).
class Align : public Block {
public:
    Align(Qt::Alignment alignment, BlockPtr child);
    QSizeF measure(qreal availableWidth) const override;
    void paint(QPainter& painter, const QRectF& rect) const override;

private:
    Qt::Alignment m_alignment;
    BlockPtr m_child;
};

// Empty space; vertical space that would open a page is dropped there.
class Gap : public Block {
public:
    explicit Gap(qreal height, qreal width = 0)
        : m_size(width, height) {}
    QSizeF measure(qreal) const override { return m_size; }
    void paint(QPainter&, const QRectF&) const override {}
    std::vector<Band> bands(qreal width) const override;

private:
    QSizeF m_size;
};

// A horizontal rule across the whole width offered, with space above and below.
class Divider : public Block {
public:
    explicit Divider(QColor color, qreal thickness = 1, qreal space = 3);
    QSizeF measure(qreal availableWidth) const override;
    void paint(QPainter& painter, const QRectF& rect) const override;

private:
    QColor m_color;
    qreal m_thickness;
    qreal m_space;
};

} // namespace merivo::layout
