#pragma once

#include "block.h"

#include <QMarginsF>
#include <QSizeF>

#include <functional>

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

// What is painted in a page's bottom margin (`foot`, the margin's rect): page `number` of `count`,
// counting from 1 over all sections.
using PageFoot = std::function<void(QPainter& painter, const QRectF& foot, int number, int count)>;

struct PageGeometry {
    QSizeF page;
    QMarginsF margins;
    PageFoot foot = {}; // nothing in the margin without one
};

// Paints `sections` on a paged device already painted on by `painter` (1 unit = 1 device unit),
// each section starting on a new page. All pages are laid out before the first is painted, so a
// section that cannot be laid out leaves nothing painted.
void paintOnPages(QPainter& painter, QPagedPaintDevice& device, const std::vector<const Block*>& sections,
                  const PageGeometry& geometry);

} // namespace merivo::layout
