#pragma once

#include "block.h"

#include <QMarginsF>
#include <QSizeF>

class QPagedPaintDevice;

namespace merivo::layout {

struct PlacedBand {
    Band band;
    qreal top = 0; // from the top of the page's content area
};
using LaidOutPage = std::vector<PlacedBand>;

// Puts the bands of `section`, laid out at `width`, on pages of `usableHeight`: a band that does
// not fit the rest of a page opens the next one, and space that would open a page is dropped.
// Throws merivo::Error when one band is taller than a whole page.
std::vector<LaidOutPage> paginate(const Block& section, qreal width, qreal usableHeight);

struct PageGeometry {
    QSizeF page;
    QMarginsF margins;
};

// Paints `sections` on a paged device already painted on by `painter` (1 unit = 1 device unit),
// each section starting on a new page. All pages are laid out before the first is painted, so a
// section that cannot be laid out leaves nothing painted.
void paintOnPages(QPainter& painter, QPagedPaintDevice& device, const std::vector<const Block*>& sections,
                  const PageGeometry& geometry);

} // namespace merivo::layout
