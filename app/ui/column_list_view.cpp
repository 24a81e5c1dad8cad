#include "column_list_view.h"

#include "page.h"

#include <QScrollBar>

namespace merivo::ui {

ColumnListView::ColumnListView(QWidget* parent)
    : QListView(parent) {}

void ColumnListView::resizeEvent(QResizeEvent* event) {
    // The scroll bar takes its width at the edge whether it is shown or not, so that the column does
    // not shift when the list grows past one screen.
    const int scrollBar = verticalScrollBar()->sizeHint().width();
    const int side = qMax(0, (width() - scrollBar - Page::maximumBodyWidth) / 2);
    setViewportMargins(side, 0, side, 0);
    QListView::resizeEvent(event);
}

} // namespace merivo::ui
