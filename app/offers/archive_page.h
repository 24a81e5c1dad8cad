#pragma once

#include "archive_filter.h"
#include "home_screens.h"

#include "ui/page.h"
#include "workspace/workspace.h"

#include <QCoroTask>
#include <QFutureWatcher>

#include <memory>

class QLabel;
class QPushButton;
class QListView;
class QStackedWidget;

namespace merivo {

class ArchiveListView;
class ArchiveModel;
class ArchiveCardDelegate;
class ArchiveSearchBar;

// Lists all saved offers, newest first, to open one in the editor, duplicate it, mark its status
// or delete it, and narrows the list by a search and by month, year and status. It is a view over
// the workspace's list and owns no data: every change goes through the callbacks, which open the
// editor or call the workspace's operations. The list is a model/view list, so thousands of offers open
// and scroll without delay; the search index is built on a worker thread when the screen opens.
class ArchivePage : public ui::Page {
    Q_OBJECT
public:
    // The workspace's offers; colleagues' saves taken into them show at once.
    ArchivePage(Workspace& workspace, ArchiveCallbacks callbacks, QWidget* parent = nullptr);
    // Any list that outlives the screen and changes only through the callbacks.
    ArchivePage(const OfferList& offers, ArchiveCallbacks callbacks, QWidget* parent = nullptr);
    ArchivePage(const OfferList& offers, OfferCallback onEdit, OfferCallback onDelete, QWidget* parent = nullptr);
    ~ArchivePage() override;

    QListView* listView() const;
    QLabel* emptyText() const { return m_empty; }
    QLabel* nothingFoundText() const { return m_nothingFound; }
    ArchiveSearchBar* searchBar() const { return m_searchBar; }
    // Whether the search index describes the list as it stands (searches wait for one).
    bool searchReady() const;
    // An empty archive leads somewhere: a "New offer" button under its text runs `action`.
    void setNewOfferAction(std::function<void()> action);
    QPushButton* newOfferButton() const { return m_newOffer; }
    // Where the menu button of the card in `row` is, in the list's viewport.
    QRect menuButtonRect(int row) const;

    // The list changed by itself (a colleague's save): the cards follow it.
    void listChanged() { redraw(); }

    QCoro::Task<> _openOffer(OfferPtr offer);
    QCoro::Task<> _confirmDelete(OfferPtr offer);
    QCoro::Task<> _duplicate(OfferPtr offer);
    QCoro::Task<> _chooseStatus(OfferPtr offer, OfferStatus status);

protected:
    void retranslate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where the user was: the scroll position and the keyboard's current card.
    struct Place {
        int scroll = 0;
        int row = -1;
        OfferPtr offer;
    };
    Place place() const;
    void restorePlace(const Place& place);
    // After the list has changed: the years the filter offers, the index, and what is shown.
    void refreshList();
    void redraw();
    void applyFilter();
    void buildIndex();
    // Redraws after the list changed and gives the user's place back.
    void redrawKeeping(const Place& place);
    void openMenu(int row, const QPoint& globalPosition);

    const OfferList& m_offers;
    ArchiveCallbacks m_callbacks;
    ArchiveFilter m_filter;
    QFutureWatcher<std::shared_ptr<const OfferSearchIndex>> m_indexing;
    ArchiveModel* m_model;
    ArchiveCardDelegate* m_delegate;
    ArchiveSearchBar* m_searchBar;
    QStackedWidget* m_views;
    ArchiveListView* m_list;
    QLabel* m_empty;
    QLabel* m_nothingFound;
    QWidget* m_emptyView;
    QPushButton* m_newOffer;
    int m_pendingScroll = -1; // a scroll position still to give back while the rows are laid out
};

} // namespace merivo
