/*
 * Cuts a piece made of side-by-side lanes, each a stack of bands, into a part that fits the room
 * left and a rest. The lanes are built once per call of the splitter and then shared unchanged by
 * the parts, which differ only in the begin and end index they hold for each lane. A part is
 * itself a band that can be painted or split again, so a piece may run over several pages.
 */
#include "lanes.h"

#include <QPainter>

#include <algorithm>
#include <memory>

namespace merivo::layout {

namespace {

constexpr qreal tolerance = 0.01; // measuring noise; never visible on a page

struct Lanes {
    std::vector<Lane> lanes;
    LaneStyle style;
};
using Cuts = std::vector<std::size_t>; // per lane, an index into its bands

qreal laneHeight(const Lane& lane, std::size_t begin, std::size_t end) {
    qreal height = 0;
    for (std::size_t i = begin; i < end; ++i)
        height += lane.bands[i].height;
    return height;
}

// Whether `frame` holds a piece of the lane in [begin, end).
bool holds(const Lane& lane, std::size_t begin, std::size_t end, const Frame* frame) {
    for (std::size_t i = begin; i < end; ++i) {
        for (const FrameRef& ref : lane.bands[i].frames) {
            if (ref.frame == frame)
                return true;
        }
    }
    return false;
}

void paintPart(QPainter& painter, const QRectF& rect, const Lanes& data, const Cuts& begin, const Cuts& end) {
    if (data.style.decorate)
        data.style.decorate(painter, rect);
    for (std::size_t l = 0; l < data.lanes.size(); ++l) {
        const Lane& lane = data.lanes[l];
        std::vector<FramedPiece> pieces;
        qreal y = rect.top() + data.style.padTop;
        for (std::size_t i = begin[l]; i < end[l]; ++i) {
            pieces.push_back({QRectF(rect.left() + lane.left, y, lane.width, lane.bands[i].height), &lane.bands[i]});
            y += lane.bands[i].height;
        }
        // Frames go down before the contents, so that a fill does not cover them. The pair tells
        // whether the frame also has bands in this lane before or after this part, that is,
        // whether it continues above or below.
        paintFramedPieces(painter, pieces, [&](const Frame* frame) {
            return std::make_pair(holds(lane, 0, begin[l], frame), holds(lane, end[l], lane.bands.size(), frame));
        });
        for (const FramedPiece& piece : pieces) {
            if (piece.band->paint)
                piece.band->paint(painter, piece.rect);
        }
    }
}

Band part(const std::shared_ptr<const Lanes>& data, Cuts begin, Cuts end);

// Fills each lane on its own with as many whole bands as fit. With room 100, padding 5 above and 5
// below and three bands of 40, the content room is 90: two bands stay and the third moves to the
// rest. Returns false, leaving `first` and `rest` untouched, when a lane cannot place even its
// first band or when nothing is left over.
bool splitPart(const std::shared_ptr<const Lanes>& data, const Cuts& begin, const Cuts& end, qreal room, Band& first,
               Band& rest) {
    const qreal contentRoom = room - data->style.padTop - data->style.padBottom;
    Cuts cut(begin.size());
    bool cutsSomewhere = false;
    for (std::size_t l = 0; l < data->lanes.size(); ++l) {
        const std::vector<Band>& bands = data->lanes[l].bands;
        std::size_t i = begin[l];
        qreal used = 0;
        while (i < end[l] && used + bands[i].height <= contentRoom + tolerance)
            used += bands[i++].height;
        // Every lane shows its start on the first part, or the piece is not cut here at all.
        if (i == begin[l] && begin[l] < end[l])
            return false;
        cutsSomewhere = cutsSomewhere || i < end[l];
        cut[l] = i;
    }
    if (!cutsSomewhere)
        return false;
    // The first part still ends at `cut`; only the start of the rest moves past the dropped space.
    Cuts restBegin = cut;
    for (std::size_t l = 0; l < data->lanes.size(); ++l) {
        // Space that would open the next page is dropped there.
        while (restBegin[l] < end[l] && data->lanes[l].bands[restBegin[l]].collapsesAtPageTop)
            ++restBegin[l];
    }
    first = part(data, begin, cut);
    rest = part(data, restBegin, end);
    return true;
}

// The tallest lane sets the height, and the padding counts again in every part, just as splitPart
// takes it off the room.
Band part(const std::shared_ptr<const Lanes>& data, Cuts begin, Cuts end) {
    qreal tallest = 0;
    for (std::size_t l = 0; l < data->lanes.size(); ++l)
        tallest = std::max(tallest, laneHeight(data->lanes[l], begin[l], end[l]));
    Band band;
    band.height = data->style.padTop + tallest + data->style.padBottom;
    // Both closures hold the shared pointer, so the lanes outlive the splitter that built them for
    // as long as a part exists.
    band.paint = [data, begin, end](QPainter& painter, const QRectF& rect) {
        paintPart(painter, rect, *data, begin, end);
    };
    band.split = [data, begin, end](qreal room, Band& first, Band& rest) {
        return splitPart(data, begin, end, room, first, rest);
    };
    return band;
}

} // namespace

std::function<bool(qreal, Band&, Band&)> laneSplitter(std::function<std::vector<Lane>()> makeLanes, LaneStyle style) {
    return [makeLanes = std::move(makeLanes), style = std::move(style)](qreal room, Band& first, Band& rest) {
        // Lanes are made only when a cut is asked for; later cuts of the resulting parts reuse
        // them.
        auto data = std::make_shared<Lanes>(Lanes{makeLanes(), style});
        Cuts begin(data->lanes.size(), 0);
        Cuts end;
        for (const Lane& lane : data->lanes)
            end.push_back(lane.bands.size());
        return splitPart(data, begin, end, room, first, rest);
    };
}

} // namespace merivo::layout
