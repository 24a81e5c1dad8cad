/*
 * Supplies the parts of page flow that blocks share: the default single band, cutting and shifting
 * of bands, and painting of frames around placed pieces. Bands hold closures and plain pointers
 * into the block tree, so the blocks must outlive their bands.
 */
#include "block.h"

#include <algorithm>

namespace merivo::layout {

std::vector<Band> Block::bands(qreal width) const {
    const QSizeF size = measure(width);
    return {Band{size.height(), [this, size](QPainter& painter, const QRectF& rect) {
                     paint(painter, QRectF(rect.topLeft(), size));
                 }}};
}

bool splitBand(const Band& band, qreal room, Band& first, Band& rest) {
    if (!band.split || !band.split(room, first, rest))
        return false;
    // Set after the cut, these replace whatever frames the split function left on the parts.
    first.frames = band.frames;
    rest.frames = band.frames;
    return true;
}

// Shifts add up: a band moved by 10 and then by 5 paints 15 to the right, and its frames move with
// it. The width handed to the original painter is that of the first shift.
Band shiftedBand(Band band, qreal left, qreal width) {
    if (band.paint) {
        band.paint = [paint = std::move(band.paint), left, width](QPainter& painter, const QRectF& rect) {
            paint(painter, QRectF(rect.left() + left, rect.top(), width, rect.height()));
        };
    }
    if (band.split) {
        band.split = [split = std::move(band.split), left, width](qreal room, Band& first, Band& rest) {
            if (!split(room, first, rest))
                return false;
            first = shiftedBand(std::move(first), left, width);
            rest = shiftedBand(std::move(rest), left, width);
            return true;
        };
    }
    for (FrameRef& frame : band.frames)
        frame.left += left;
    // The repeated band is shared and const, so a shifted copy takes its place and other holders
    // keep theirs.
    if (band.repeatedOnNewPage)
        band.repeatedOnNewPage = std::make_shared<const Band>(shiftedBand(*band.repeatedOnNewPage, left, width));
    return band;
}

void paintFramedPieces(QPainter& painter, const std::vector<FramedPiece>& pieces,
                       const std::function<std::pair<bool, bool>(const Frame*)>& continued) {
    // Kept in order of first appearance. As bands list their outermost frame first, an outer fill
    // is painted before the inner frames and doesn't cover them.
    std::vector<std::pair<FrameRef, QRectF>> frames;
    for (const FramedPiece& piece : pieces) {
        for (const FrameRef& ref : piece.band->frames) {
            const QRectF rect(piece.rect.left() + ref.left, piece.rect.top(), ref.width, piece.rect.height());
            auto known = std::find_if(frames.begin(), frames.end(),
                                      [&](const auto& entry) { return entry.first.frame == ref.frame; });
            if (known == frames.end())
                frames.emplace_back(ref, rect);
            else
                known->second = known->second.united(rect);
        }
    }
    for (const auto& [ref, rect] : frames) {
        const auto [above, below] = continued(ref.frame);
        ref.frame->paintFrame(painter, rect, above, below);
    }
}

} // namespace merivo::layout
