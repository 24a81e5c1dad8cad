/*
 * Lays cells out in rows under shared column widths and draws them with padding, shading and grid
 * lines. Column widths come first, and row heights follow from the cells measured at those widths.
 * Measuring, painting and cutting into bands each work both out afresh from the width they are
 * given, so nothing is cached between calls. The bands refer back to the table and its rows, so
 * the table must stay alive and in place until they are painted.
 */
#include "table_block.h"

#include "lanes.h"

#include <QPainter>

#include <algorithm>

namespace merivo::layout {

Table::Table(std::vector<Column> columns, std::vector<Row> rows, Style style)
    : m_columns(std::move(columns))
    , m_rows(std::move(rows))
    , m_style(style) {}

// With 500 offered and columns of 100, 0 and 0, the two open columns get (500 - 100) / 2 = 200
// each. When the fixed columns alone exceed the offer, open columns shrink to 0 and the fixed ones
// keep their width, so the sum can be more than was offered.
std::vector<qreal> Table::columnWidths(qreal availableWidth) const {
    qreal fixed = 0;
    int shared = 0;
    for (const Column& column : m_columns) {
        fixed += column.width;
        shared += column.width > 0 ? 0 : 1;
    }
    const qreal share = shared > 0 ? std::max<qreal>(availableWidth - fixed, 0) / shared : 0;
    std::vector<qreal> widths;
    widths.reserve(m_columns.size());
    for (const Column& column : m_columns)
        widths.push_back(column.width > 0 ? column.width : share);
    return widths;
}

// The tallest cell decides: cells of 12 and 30 with a padding of 4 give 30 + 8 = 38. Cells beyond
// the last column are ignored, here as in painting, and a row without cells is just its padding
// high.
qreal Table::rowHeight(const Row& row, const std::vector<qreal>& widths) const {
    const qreal pad = m_style.cellPadding;
    qreal height = 0;
    for (std::size_t i = 0; i < row.cells.size() && i < widths.size(); ++i)
        height = std::max(height, row.cells[i]->measure(std::max<qreal>(widths[i] - 2 * pad, 0)).height());
    return height + 2 * pad;
}

QSizeF Table::measure(qreal availableWidth) const {
    const std::vector<qreal> widths = columnWidths(availableWidth);
    qreal width = 0;
    for (qreal w : widths)
        width += w;
    qreal height = 0;
    for (const Row& row : m_rows)
        height += rowHeight(row, widths);
    return QSizeF(width, height);
}

// The frame goes first because its fill would otherwise cover the cells.
void Table::paintRow(QPainter& painter, const Row& row, const std::vector<qreal>& widths, const QRectF& rect) const {
    const qreal pad = m_style.cellPadding;
    paintRowFrame(painter, row, widths, rect);
    qreal x = rect.left();
    for (std::size_t i = 0; i < row.cells.size() && i < widths.size(); ++i) {
        const QRectF inner(x + pad, rect.top() + pad, std::max<qreal>(widths[i] - 2 * pad, 0), rect.height() - 2 * pad);
        // Measured again for the cell's own height, so that a short cell gets a rectangle that
        // ends with its content instead of one stretched to the row.
        const QSizeF size = row.cells[i]->measure(inner.width());
        row.cells[i]->paint(painter, QRectF(inner.topLeft(), QSizeF(inner.width(), size.height())));
        x += widths[i];
    }
}

void Table::paintRowFrame(QPainter& painter, const Row& row, const std::vector<qreal>& widths,
                          const QRectF& rect) const {
    if (row.fill)
        painter.fillRect(rect, *row.fill);
    // Every row (and every part of a row cut at a page break) draws its whole frame, so a row that
    // opens a page is closed on top as well. Lines are centred on the cell edges: neighbouring rows
    // draw their shared line in the same place.
    painter.save();
    // Square caps run half a line width past each end, so the column lines reach the outer edge of
    // the frame's own line.
    painter.setPen(QPen(m_style.grid, m_style.gridWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // Without this, drawRect would fill the row with whatever brush the painter holds, over the
    // shading.
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);
    qreal x = rect.left();
    // Only inner edges are drawn here, since the rectangle has the outer two. They follow the
    // columns, not the cells, so a row with fewer cells still shows the full grid.
    for (std::size_t i = 0; i + 1 < widths.size(); ++i) {
        x += widths[i];
        painter.drawLine(QPointF(x, rect.top()), QPointF(x, rect.bottom()));
    }
    painter.restore();
}

void Table::paint(QPainter& painter, const QRectF& rect) const {
    const std::vector<qreal> widths = columnWidths(rect.width());
    qreal top = rect.top();
    for (const Row& row : m_rows) {
        const qreal height = rowHeight(row, widths);
        paintRow(painter, row, widths, QRectF(rect.left(), top, rect.width(), height));
        top += height;
    }
}

std::vector<Band> Table::bands(qreal width) const {
    const std::vector<qreal> widths = columnWidths(width);
    qreal tableWidth = 0;
    for (qreal w : widths)
        tableWidth += w;
    const qreal pad = m_style.cellPadding;
    std::vector<Band> bands;
    bands.reserve(m_rows.size());
    std::shared_ptr<const Band> header; // the header row as it opens a page the table continues on
    for (const Row& row : m_rows) {
        const qreal height = rowHeight(row, widths);
        // The widths are copied because they are local to this call, while the row is held by
        // reference into the table.
        Band band{height, [this, &row, widths, tableWidth, height](QPainter& painter, const QRectF& rect) {
                      paintRow(painter, row, widths, QRectF(rect.left(), rect.top(), tableWidth, height));
                  }};
        // The copy is taken before keepWithNext and split are set below, so the repeated header
        // carries neither. Rows share it until another header row replaces it.
        if (row.header) {
            header = std::make_shared<const Band>(band);
        } else {
            band.repeatedOnNewPage = header;
        }
        // The last row drops the wish, as no row of this table follows it.
        band.keepWithNext = row.keepWithNext && &row != &m_rows.back();
        // A row taller than a page is cut between the lines of its cells; each part has the row's
        // padding, shading and grid, and the short cells stand on the first part.
        auto lanes = [&row, widths, pad] {
            // Lanes start at the row's left edge and use the same insets as paintRow: columns of
            // 100 and 200 with a padding of 4 give lanes at 4 and 104, 92 and 192 wide.
            std::vector<Lane> cells;
            qreal x = 0;
            for (std::size_t i = 0; i < row.cells.size() && i < widths.size(); ++i) {
                const qreal inner = std::max<qreal>(widths[i] - 2 * pad, 0);
                cells.push_back(Lane{x + pad, inner, row.cells[i]->bands(inner)});
                x += widths[i];
            }
            return cells;
        };
        // Takes the height of the part being drawn, not that of the whole row.
        auto frame = [this, &row, widths, tableWidth](QPainter& painter, const QRectF& rect) {
            paintRowFrame(painter, row, widths, QRectF(rect.left(), rect.top(), tableWidth, rect.height()));
        };
        band.split = laneSplitter(std::move(lanes), LaneStyle{pad, pad, std::move(frame)});
        bands.push_back(std::move(band));
    }
    return bands;
}

} // namespace merivo::layout
