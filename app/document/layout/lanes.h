#pragma once

#include "block.h"

#include <functional>

namespace merivo::layout {

// Blocks that stand side by side from the same top (the cells of a table row, boxes in a row) as
// one piece that page flow can cut: at a cut each lane keeps the pieces that fit and goes on, on
// the next page, with the rest.
struct Lane {
    qreal left = 0; // from the left edge of the piece
    qreal width = 0;
    std::vector<Band> bands;
};

struct LaneStyle {
    qreal padTop = 0; // space above and below the lanes on every part (a table cell's padding)
    qreal padBottom = 0;
    // Painted under every part across its whole rect (a table row's shading and grid), or nothing.
    std::function<void(QPainter&, const QRectF&)> decorate = {};
};

// The split function for a piece made of lanes. The lanes are made only when the piece is
// actually cut; a piece that stays whole is painted by its block as usual.
std::function<bool(qreal, Band&, Band&)> laneSplitter(std::function<std::vector<Lane>()> makeLanes, LaneStyle style);

} // namespace merivo::layout
