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
    for (std::size_t i = 0; i < bands.size(); ++i) {
        Band& band = bands[i];
        bool fits = y + band.height <= usableHeight + tolerance;
        // A framed block (a box) whose pieces may break stays whole when a page can hold it.
        const Frame* frame = outerFrame(band);
        const bool opensFrame = frame && frame != previousFrame;
        previousFrame = frame;
        if (opensFrame && fits) {
            const qreal whole = framedRunHeight(bands, i);
            fits = whole > usableHeight + tolerance || y + whole <= usableHeight + tolerance;
        }
        // A piece kept with the next one opens a new page when the two do not fit together.
        if (fits && band.keepWithNext && i + 1 < bands.size()) {
            const qreal both = band.height + bands[i + 1].height;
            fits = both > usableHeight + tolerance || y + both <= usableHeight + tolerance;
        }
        if (band.collapsesAtPageTop) {
            if (!fits)
                breakPending = true;
            if (breakPending || (y == 0 && pages.size() > 1))
                continue;
        } else if (breakPending || !fits) {
            if (band.height > usableHeight + tolerance)
                throw Error(QStringLiteral("A part of the document, such as a very long item description, is "
                                           "taller than a page (%1 pt of %2 pt).")
                                .arg(band.height, 0, 'f', 1)
                                .arg(usableHeight, 0, 'f', 1));
            if (!pages.back().empty())
                pages.emplace_back();
            y = 0;
            breakPending = false;
        }
        const qreal height = band.height;
        pages.back().push_back(PlacedBand{std::move(band), y});
        y += height;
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
    std::vector<std::pair<FrameRef, QRectF>> frames;
    for (const PlacedBand& placed : page) {
        for (const FrameRef& ref : placed.band.frames) {
            const QRectF piece(content.left() + ref.left, content.top() + placed.top, ref.width, placed.band.height);
            auto known = std::find_if(frames.begin(), frames.end(),
                                      [&](const auto& entry) { return entry.first.frame == ref.frame; });
            if (known == frames.end())
                frames.emplace_back(ref, piece);
            else
                known->second = known->second.united(piece);
        }
    }
    for (const auto& [ref, rect] : frames) {
        const auto span = std::find_if(spans.begin(), spans.end(), [&](const auto& entry) {
                              return entry.first == ref.frame;
                          })->second;
        ref.frame->paintFrame(painter, rect, span.first<index, span.second> index);
    }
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
    }
}

} // namespace merivo::layout
