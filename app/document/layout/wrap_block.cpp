/*
 * Places children side by side in runs and stacks the runs from top to bottom. Measuring, painting
 * and cutting into bands all break the runs through the same function, so equal widths give equal
 * breaks. Bands point at the children, which this block owns, so it must outlive them.
 */
#include "wrap_block.h"

#include "lanes.h"

#include <algorithm>

namespace merivo::layout {

Wrap::Wrap(BlockList children, qreal spacing, qreal runSpacing)
    : m_children(std::move(children))
    , m_spacing(spacing)
    , m_runSpacing(runSpacing) {}

// With 100 offered and a spacing of 10, children of 40 and 50 fill one run exactly (40 + 10 + 50)
// and a third of 30 opens the next. A child wider than the offer still gets a run, alone.
std::vector<Wrap::Run> Wrap::runs(qreal availableWidth) const {
    std::vector<Run> runs;
    for (const BlockPtr& child : m_children) {
        const QSizeF size = child->measure(availableWidth);
        // The 0.01 absorbs rounding, so a child that fits exactly is not pushed to a new run.
        const bool fits = !runs.empty() && runs.back().width + m_spacing + size.width() <= availableWidth + 0.01;
        if (runs.empty() || (!fits && !runs.back().items.empty())) {
            runs.emplace_back();
        }
        Run& run = runs.back();
        const qreal left = run.items.empty() ? 0 : run.width + m_spacing;
        run.items.push_back({child.get(), QRectF(QPointF(left, 0), size)});
        run.width = left + size.width();
        run.height = std::max(run.height, size.height());
    }
    return runs;
}

QSizeF Wrap::measure(qreal availableWidth) const {
    const std::vector<Run> all = runs(availableWidth);
    // Returning here also keeps the unsigned size() - 1 below from wrapping round.
    if (all.empty())
        return {};
    qreal height = 0;
    for (const Run& run : all)
        height += run.height;
    height += m_runSpacing * qreal(all.size() - 1);
    return QSizeF(all.size() > 1 ? std::max<qreal>(availableWidth, 0) : all.front().width, height);
}

void Wrap::paint(QPainter& painter, const QRectF& rect) const {
    qreal top = rect.top();
    for (const Run& run : runs(rect.width())) {
        for (const Placed& placed : run.items)
            placed.block->paint(painter, placed.rect.translated(rect.left(), top));
        top += run.height + m_runSpacing;
    }
}

std::vector<Band> Wrap::bands(qreal width) const {
    std::vector<Band> bands;
    for (Run& run : runs(width)) {
        // The gap is a band without a painter and stands only between runs, so the bands add up to
        // the measured height.
        if (!bands.empty())
            bands.push_back(Band{m_runSpacing, {}, true});
        // A run that a page cannot hold (one very long text in it) is cut between its lines.
        auto lanes = [items = run.items] {
            std::vector<Lane> lanes;
            lanes.reserve(items.size());
            for (const Placed& placed : items)
                lanes.push_back(
                    Lane{placed.rect.left(), placed.rect.width(), placed.block->bands(placed.rect.width())});
            return lanes;
        };
        Band band{run.height, [items = std::move(run.items)](QPainter& painter, const QRectF& rect) {
                      for (const Placed& placed : items)
                          placed.block->paint(painter, placed.rect.translated(rect.topLeft()));
                  }};
        band.split = laneSplitter(std::move(lanes), {});
        bands.push_back(std::move(band));
    }
    return bands;
}

} // namespace merivo::layout
