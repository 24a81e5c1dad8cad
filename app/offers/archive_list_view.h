#pragma once

#include "ui/column_list_view.h"

#include <QPointer>

class QMenu;

namespace merivo {

// The archive's list of offer cards. A screen reader finds each card as an item of the list: its
// default action opens the offer, a second one shows the card's menu, and the menu, while it is
// shown, is the card's child with its items. The page says which menu belongs to which card.
class ArchiveListView : public ui::ColumnListView {
    Q_OBJECT
public:
    explicit ArchiveListView(QWidget* parent = nullptr);

    // The menu just shown for the card in `row`; it is the card's child while it is shown.
    void setShownMenu(QMenu* menu, int row);
    // The menu shown for `row`, none when that card's menu is not shown.
    QMenu* shownMenu(int row) const;

signals:
    // Asked for through the accessibility interface.
    void openRequested(int row);
    void menuRequested(int row);

private:
    QPointer<QMenu> m_menu;
    int m_menuRow = -1;
};

} // namespace merivo
