#pragma once

#include "home_screens.h"

#include "ui/page.h"

#include <QCoroTask>

class QLabel;
class QListView;
class QStackedWidget;

namespace merivo {

class ArchiveModel;
class ArchiveCardDelegate;

// Lists all saved offers, newest first, to open one in the editor or delete it. It shows the home
// screen's own list and owns no data: every change goes through the home screen's callbacks,
// which also write the stored state. The list is a model/view list, so thousands of offers open
// and scroll without delay.
class ArchivePage : public ui::Page {
    Q_OBJECT
public:
    ArchivePage(OfferList& offers, OfferCallback onEdit, OfferCallback onDelete, QWidget* parent = nullptr);
    ~ArchivePage() override;

    QListView* listView() const { return m_list; }
    QLabel* emptyText() const { return m_empty; }
    // Where the menu button of the card in `row` is, in the list's viewport.
    QRect menuButtonRect(int row) const;

    QCoro::Task<> _openOffer(OfferPtr offer);
    QCoro::Task<> _confirmDelete(OfferPtr offer);

protected:
    void retranslate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void redraw();
    void openMenu(int row, const QPoint& globalPosition);

    OfferList& m_offers;
    OfferCallback m_onEdit;
    OfferCallback m_onDelete;
    ArchiveModel* m_model;
    ArchiveCardDelegate* m_delegate;
    QStackedWidget* m_views;
    QListView* m_list;
    QLabel* m_empty;
};

} // namespace merivo
