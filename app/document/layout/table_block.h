#pragma once

#include "block.h"

#include <QColor>

#include <optional>

namespace merivo::layout {

// A grid of cells. Columns have a fixed width or share what is left; every cell is padded and
// top-aligned; grid lines run on all edges and between all rows and columns. Pages break between
// rows, and inside a row that a page cannot hold; a header row is printed again at the top of every
// further page the table goes on to.
class Table : public Block {
public:
    struct Column {
        qreal width = 0; // fixed width; 0 for a column that shares the width left over
    };
    struct Row {
        BlockList cells;
        std::optional<QColor> fill{};
        bool keepWithNext = false; // a header row never stands alone at the foot of a page
        bool header = false;       // repeated above the rows that continue the table on a new page
    };
    struct Style {
        qreal cellPadding = 4;
        QColor grid = QColor(0xBD, 0xBD, 0xBD);
        qreal gridWidth = 1;
    };

    Table(std::vector<Column> columns, std::vector<Row> rows, Style style);

    QSizeF measure(qreal availableWidth) const override;
    void paint(QPainter& painter, const QRectF& rect) const override;
    std::vector<Band> bands(qreal width) const override;

private:
    std::vector<qreal> columnWidths(qreal availableWidth) const;
    qreal rowHeight(const Row& row, const std::vector<qreal>& widths) const;
    void paintRow(QPainter& painter, const Row& row, const std::vector<qreal>& widths, const QRectF& rect) const;
    void paintRowFrame(QPainter& painter, const Row& row, const std::vector<qreal>& widths, const QRectF& rect) const;

    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
    Style m_style;
};

} // namespace merivo::layout
