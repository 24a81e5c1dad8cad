#pragma once

#include <QListView>

namespace merivo::ui {

// A list that fills a page but keeps its items in the same centred column as the body of the other
// screens (Page's column width): on a wide window the sides stay empty, while the scroll bar stays
// at the window's edge and the wheel scrolls anywhere over the list.
class ColumnListView : public QListView {
public:
    explicit ColumnListView(QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace merivo::ui
