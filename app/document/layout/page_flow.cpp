#include "page_flow.h"

#include "core/errors.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace merivo::layout {

namespace {
constexpr qreal tolerance = 0.01; // measuring noise; never visible on a page
}

namespace {

const Frame* outerFrame(const Band& band) {
    return band.frames.empty() ? nullptr : band.frames.front().frame;
}

// The height of the run of bands from `first` that share its outermost frame.
qreal framedRunHeight(const std::vector<Band>& bands, std::size_t first) {
    const Frame* frame = outerFrame(bands[first]);
    qreal height = 0;
    for (std::size_t i = first; i < bands.size() && outerFrame(bands[i]) == frame; ++i)
        height += bands[i].height;
    return height;
}

} // namespace

std::vector<LaidOutPage> paginate(const Block& section, qreal width, qreal usableHeight) {
    std::vector<Band> bands = section.bands(width);
    std::vector<LaidOutPage> pages(1);
    qreal y = 0;
    bool breakPending = false; // a gap did not fit: the next band opens a new page
    const Frame* previousFrame = nullptr;
    auto place = [&](Band band) {
        const qreal height = band.height;
        pages.back().push_back(PlacedBand{std::move(band), y});
        y += height;
    };
    auto openPage = [&] {
        if (!pages.back().empty())
            pages.emplace_back();
        y = 0;
        breakPending = false;
    };
    auto tooTall = [&](const Band& band) {
        return Error(QStringLiteral("A part of the document is taller than a page and cannot be broken (%1 pt of "
                                    "%2 pt).")
                         .arg(band.height, 0, 'f', 1)
                         .arg(usableHeight, 0, 'f', 1));
    };
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const Band& next = bands[i];
        bool fits = y + next.height <= usableHeight + tolerance;
        // A framed block (a box) whose pieces may break stays whole when a page can hold it.
        const Frame* frame = outerFrame(next);
        const bool opensFrame = frame && frame != previousFrame;
        previousFrame = frame;
        if (opensFrame && fits) {
            const qreal whole = framedRunHeight(bands, i);
            fits = whole > usableHeight + tolerance || y + whole <= usableHeight + tolerance;
        }
        // A piece kept with the next one opens a new page when the two do not fit together.
        if (fits && next.keepWithNext && i + 1 < bands.size()) {
            const qreal both = next.height + bands[i + 1].height;
            fits = both > usableHeight + tolerance || y + both <= usableHeight + tolerance;
        }
        Band band = std::move(bands[i]);
        if (band.collapsesAtPageTop) {
            if (!fits)
                breakPending = true;
            if (!breakPending && !(y == 0 && pages.size() > 1))
                place(std::move(band));
            continue;
        }
        if (fits && !breakPending) {
            place(std::move(band));
            continue;
        }
        // A piece that a page cannot hold (a row with a very long description) begins in the space
        // left and goes on over as many pages as it needs; one that a page can hold moves whole.
        // Each page it opens or goes on to begins with what it repeats there (a table's header).
        const std::shared_ptr<const Band> repeated = band.repeatedOnNewPage;
        const qreal repeatedHeight = repeated ? repeated->height : 0;
        auto openContinuedPage = [&] {
            openPage();
            if (repeated)
                place(Band(*repeated));
        };
        bool cut = false;
        while (band.height > usableHeight - repeatedHeight + tolerance) {
            if (!band.split)
                throw tooTall(band);
            Band first;
            Band rest;
            if (breakPending || !splitBand(band, usableHeight - y, first, rest)) {
                openContinuedPage();
                if (!splitBand(band, usableHeight - y, first, rest))
                    throw tooTall(band);
            }
            place(std::move(first));
            openContinuedPage();
            band = std::move(rest);
            cut = true;
        }
        if (!cut)
            openContinuedPage();
        place(std::move(band));
    }
    return pages;
}

namespace {

// The first and last page each frame has pieces on.
using FrameSpans = std::vector<std::pair<const Frame*, std::pair<std::size_t, std::size_t>>>;

FrameSpans frameSpans(const std::vector<LaidOutPage>& pages) {
    FrameSpans spans;
    for (std::size_t index = 0; index < pages.size(); ++index) {
        for (const PlacedBand& placed : pages[index]) {
            for (const FrameRef& ref : placed.band.frames) {
                auto known = std::find_if(spans.begin(), spans.end(),
                                          [&](const auto& entry) { return entry.first == ref.frame; });
                if (known == spans.end())
                    spans.emplace_back(ref.frame, std::make_pair(index, index));
                else
                    known->second.second = index;
            }
        }
    }
    return spans;
}

// Paints, under the page's pieces, each frame around the pieces it holds on this page.
void paintFrames(QPainter& painter, const LaidOutPage& page, std::size_t index, const FrameSpans& spans,
                 const QRectF& content) {
    std::vector<FramedPiece> pieces;
    pieces.reserve(page.size());
    for (const PlacedBand& placed : page) {
        if (!placed.band.frames.empty())
            pieces.push_back({QRectF(content.left(), content.top() + placed.top, content.width(), placed.band.height),
                              &placed.band});
    }
    paintFramedPieces(painter, pieces, [&](const Frame* frame) {
        const auto span =
            std::find_if(spans.begin(), spans.end(), [&](const auto& entry) { return entry.first == frame; })->second;
        return std::make_pair(span.first<index, span.second> index);
    });
}

} // namespace

void paintOnPages(QPainter& painter, QPagedPaintDevice& device, const std::vector<const Block*>& sections,
                  const PageGeometry& geometry) {
    const QRectF content = QRectF(QPointF(0, 0), geometry.page).marginsRemoved(geometry.margins);
    std::vector<LaidOutPage> pages;
    for (const Block* section : sections) {
        for (LaidOutPage& page : paginate(*section, content.width(), content.height()))
            pages.push_back(std::move(page));
    }
    const FrameSpans spans = frameSpans(pages);
    for (std::size_t index = 0; index < pages.size(); ++index) {
        const LaidOutPage& page = pages[index];
        if (index > 0)
            device.newPage();
        paintFrames(painter, page, index, spans, content);
        for (const PlacedBand& placed : page) {
            if (placed.band.paint)
                placed.band.paint(
                    painter, QRectF(content.left(), content.top() + placed.top, content.width(), placed.band.height));
        }
        if (geometry.foot) {
            const QRectF foot(content.left(), content.bottom(), content.width(), geometry.margins.bottom());
            geometry.foot(painter, foot, static_cast<int>(index) + 1, static_cast<int>(pages.size()));
        }
    }
}

} // namespace merivo::layout
