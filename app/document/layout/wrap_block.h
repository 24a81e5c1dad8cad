#pragma once

#include "block.h"

namespace merivo::layout {

// Children left to right at their own widths, starting a new run when the next one would not fit.
// A wrap that needs more than one run is as wide as it was offered; its runs are where a page
// may break.
class Wrap : public Block {
public:
    Wrap(BlockList children, qreal spacing, qreal runSpacing);

    QSizeF measure(qreal availableWidth) const override;
    void paint(QPainter& painter, const QRectF& rect) const override;
    std::vector<Band> bands(qreal width) const override;

private:
    struct Placed {
        const Block* block;
        QRectF rect; // relative to the run's top-left
    };
    struct Run {
        std::vector<Placed> items;
        qreal width = 0;
        qreal height = 0;
    };
    std::vector<Run> runs(qreal availableWidth) const;

    BlockList m_children;
    qreal m_spacing;
    qreal m_runSpacing;
};

} // namespace merivo::layout
