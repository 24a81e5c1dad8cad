#include "page_flow.h"

#include "core/errors.h"

#include <QPagedPaintDevice>
#include <QPainter>

namespace merivo::layout {

namespace {
constexpr qreal tolerance = 0.01; // measuring noise; never visible on a page
}

std::vector<LaidOutPage> paginate(const Block& section, qreal width, qreal usableHeight) {
    std::vector<LaidOutPage> pages(1);
    qreal y = 0;
    bool breakPending = false; // a gap did not fit: the next band opens a new page
    for (Band& band : section.bands(width)) {
        const bool fits = y + band.height <= usableHeight + tolerance;
        if (band.collapsesAtPageTop) {
            if (!fits)
                breakPending = true;
            if (breakPending || (y == 0 && pages.size() > 1))
                continue;
        } else if (breakPending || !fits) {
            if (band.height > usableHeight + tolerance)
                throw Error(QStringLiteral("A part of the document, such as a very long note or item "
                                           "description, is taller than a page (%1 pt of %2 pt).")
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

void paintOnPages(QPainter& painter, QPagedPaintDevice& device, const std::vector<const Block*>& sections,
                  const PageGeometry& geometry) {
    const QRectF content = QRectF(QPointF(0, 0), geometry.page).marginsRemoved(geometry.margins);
    std::vector<LaidOutPage> pages;
    for (const Block* section : sections) {
        for (LaidOutPage& page : paginate(*section, content.width(), content.height()))
            pages.push_back(std::move(page));
    }
    bool first = true;
    for (const LaidOutPage& page : pages) {
        if (!first)
            device.newPage();
        first = false;
        for (const PlacedBand& placed : page) {
            if (placed.band.paint)
                placed.band.paint(
                    painter, QRectF(content.left(), content.top() + placed.top, content.width(), placed.band.height));
        }
    }
}

} // namespace merivo::layout
