#pragma once

#include <QRectF>
#include <QSizeF>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QPainter;

// The block-layout layer: a small retained tree of blocks that measure themselves for an offered
// width and paint on any QPainter. Lengths are layout units: points on the PDF (painted at 72 dpi),
// logical pixels on screen. It is the one place that knows geometry; documents only describe blocks.
namespace merivo::layout {

// Something drawn around a group of bands, such as a box's fill and border. When the group is
// broken across pages, the frame is painted on each page around the pieces it holds there.
class Frame {
public:
    virtual ~Frame() = default;
    // `rect` holds the frame's pieces on one page; `continuedAbove` and `continuedBelow` tell that
    // the frame began on an earlier page or goes on to a later one.
    virtual void paintFrame(QPainter& painter, const QRectF& rect, bool continuedAbove = false,
                            bool continuedBelow = false) const = 0;
};

struct FrameRef {
    const Frame* frame = nullptr;
    qreal left = 0; // from the left edge of the band's rect
    qreal width = 0;
};

// A piece of a block that page flow places whole: a table row, a run of a wrap, a line of text,
// or a whole block.
struct Band {
    qreal height = 0;
    // Paints the piece with its top-left corner at the rect's top-left; the rect is as wide as the
    // width the bands were made for.
    std::function<void(QPainter&, const QRectF&)> paint;
    // Vertical space that would open a page is dropped there instead.
    bool collapsesAtPageTop = false;
    // The frames the piece lies in, outermost first. Consecutive bands of one outermost frame
    // stay on one page when they fit on a page at all.
    std::vector<FrameRef> frames = {};
    // The piece goes on the page of the piece after it (a table's header row and its first row).
    bool keepWithNext = false;
    // Printed first on every further page the piece opens or goes on to (a table's header row
    // above the rows that continue the table); none for a piece without one.
    std::shared_ptr<const Band> repeatedOnNewPage = {};
    // Set on a piece that can itself be cut (a table row, boxes side by side): cuts it into a first
    // part at most `room` tall and the rest. Returns false when not even the first line of every
    // part fits in `room`.
    std::function<bool(qreal room, Band& first, Band& rest)> split = {};
};

// Cuts a piece that has a split function; both parts lie in the piece's frames.
bool splitBand(const Band& band, qreal room, Band& first, Band& rest);

// The piece moved `left` to the right and narrowed to `width` (a box's content inside its padding),
// its parts too when it is cut.
Band shiftedBand(Band band, qreal left, qreal width);

// A piece where it was placed, for painting the frames around pieces.
struct FramedPiece {
    QRectF rect; // the piece's rect: as wide as the width its band was made for
    const Band* band;
};

// Paints each frame of `pieces` around the pieces it holds, before the pieces themselves are
// painted. `continued(frame)` tells whether the frame began before these pieces and whether it
// goes on after them.
void paintFramedPieces(QPainter& painter, const std::vector<FramedPiece>& pieces,
                       const std::function<std::pair<bool, bool>(const Frame*)>& continued);

class Block {
public:
    virtual ~Block() = default;

    // The size the block takes when offered `availableWidth`: never wider than offered, except
    // blocks whose own size is fixed.
    virtual QSizeF measure(qreal availableWidth) const = 0;

    // Paints the block filling `rect`. A parent hands a child the measured size, or a larger rect
    // where the child stretches (a flexible row cell, a table cell).
    virtual void paint(QPainter& painter, const QRectF& rect) const = 0;

    // The pieces between which a page may break when the block is laid out at `width`.
    // By default the block is one piece, painted at its measured size.
    virtual std::vector<Band> bands(qreal width) const;
};

using BlockPtr = std::unique_ptr<Block>;
using BlockList = std::vector<BlockPtr>;

// Builds a list of blocks from move-only pointers (an initializer list cannot hold them).
template <typename... Blocks> BlockList blocks(Blocks&&... items) {
    BlockList list;
    list.reserve(sizeof...(items));
    (list.push_back(std::forward<Blocks>(items)), ...);
    return list;
}

} // namespace merivo::layout
