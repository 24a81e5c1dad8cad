#include "archive_page.h"

#include "archive_list_view.h"
#include "archive_model.h"
#include "archive_search_bar.h"
#include "delete_offer_dialog.h"

#include "core/catalogue.h"
#include "core/search_text.h"
#include "ui/buttons.h"
#include "ui/icons.h"
#include "ui/owned_menu_accessible.h"

#include <QAccessible>
#include <QActionGroup>
#include <QCoroSignal>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace merivo {

ArchivePage::ArchivePage(Workspace& workspace, ArchiveCallbacks callbacks, QWidget* parent)
    : ArchivePage(workspace.offers(), std::move(callbacks), parent) {
    connect(&workspace, &Workspace::takenOver, this, &ArchivePage::listChanged);
}

ArchivePage::ArchivePage(const OfferList& offers, OfferCallback onEdit, OfferCallback onDelete, QWidget* parent)
    : ArchivePage(offers, ArchiveCallbacks{std::move(onEdit), std::move(onDelete), {}, {}}, parent) {}

ArchivePage::ArchivePage(const OfferList& offers, ArchiveCallbacks callbacks, QWidget* parent)
    : ui::Page(parent)
    , m_offers(offers)
    , m_callbacks(std::move(callbacks)) {
    setObjectName(QStringLiteral("archivePage"));
    m_model = new ArchiveModel(m_offers, this);
    m_delegate = new ArchiveCardDelegate(this);

    m_list = new ArchiveListView;
    m_list->setObjectName(QStringLiteral("archiveList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows are laid out in batches: the first screenful is drawn before the rest is measured.
    m_list->setLayoutMode(QListView::Batched);
    m_list->setBatchSize(200);
    m_list->setMouseTracking(true);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_list->viewport()->installEventFilter(this);
    m_list->installEventFilter(this);
    // The rows are laid out again in batches after every change, and the scroll range grows batch by
    // batch: the place the user had is given back as soon as the range reaches it.
    connect(m_list->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
        if (m_pendingScroll < 0)
            return;
        m_list->verticalScrollBar()->setValue(std::min(m_pendingScroll, maximum));
        if (maximum >= m_pendingScroll || !m_list->isVisible())
            m_pendingScroll = -1;
    });
    // A screen reader's actions on a card.
    connect(m_list, &ArchiveListView::openRequested, this, [this](int row) { _openOffer(m_model->offerAt(row)); });
    connect(m_list, &ArchiveListView::menuRequested, this, [this](int row) {
        m_list->scrollTo(m_model->index(row));
        openMenu(row, m_list->viewport()->mapToGlobal(menuButtonRect(row).bottomLeft()));
    });
    connect(m_list, &QListView::customContextMenuRequested, this, [this](const QPoint& position) {
        QModelIndex index = m_list->indexAt(position);
        QPoint at = position;
        if (!index.isValid()) { // from the keyboard: the current card
            index = m_list->currentIndex();
            at = m_list->visualRect(index).center();
        }
        if (index.isValid())
            openMenu(index.row(), m_list->viewport()->mapToGlobal(at));
    });

    const auto centredLine = [](const char* name) {
        auto* label = new QLabel;
        label->setObjectName(QString::fromLatin1(name));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setStyleSheet(QStringLiteral("font-size: 18px;"));
        return label;
    };
    m_empty = centredLine("noOffers");
    m_nothingFound = centredLine("nothingFound");

    m_searchBar = new ArchiveSearchBar;
    connect(m_searchBar, &ArchiveSearchBar::criteriaChanged, this, &ArchivePage::applyFilter);
    connect(m_searchBar, &ArchiveSearchBar::listWanted, this, [this] {
        if (m_model->rowCount() == 0)
            return;
        m_list->setFocus(Qt::OtherFocusReason);
        if (!m_list->currentIndex().isValid())
            m_list->setCurrentIndex(m_model->index(0));
    });
    // Ctrl+F or "/" puts the keyboard in the search field; typed in the field, "/" is a character.
    for (const QKeySequence& keys : {QKeySequence(QKeySequence::Find), QKeySequence(Qt::Key_Slash)}) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, m_searchBar, &ArchiveSearchBar::focusSearch);
    }
    connect(&m_indexing, &QFutureWatcherBase::finished, this, [this] {
        m_filter.setIndex(m_indexing.result());
        redraw();
    });

    m_emptyView = new QWidget;
    auto* emptyColumn = new QVBoxLayout(m_emptyView);
    emptyColumn->addStretch();
    emptyColumn->addWidget(m_empty);
    m_newOffer = ui::filledButton(ui::icons::add(), QString());
    m_newOffer->setMaximumWidth(320);
    m_newOffer->hide(); // until the home screen hands over its action
    emptyColumn->addWidget(m_newOffer, 0, Qt::AlignHCenter);
    emptyColumn->addStretch();

    m_views = new QStackedWidget;
    m_views->addWidget(m_list);
    m_views->addWidget(m_emptyView);
    m_views->addWidget(m_nothingFound);
    auto* column = new QWidget;
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    columnLayout->addWidget(m_searchBar);
    columnLayout->addWidget(m_views, 1);
    setFillWidget(column);
    retranslate(); // draws, and starts building the search index
}

ArchivePage::~ArchivePage() = default;

QListView* ArchivePage::listView() const {
    return m_list;
}

void ArchivePage::retranslate() {
    setTitle(text::trc("archive"));
    m_list->setAccessibleName(text::trc("archive"));
    m_empty->setText(text::trc("noOffers"));
    m_nothingFound->setText(text::trc("nothingFound"));
    m_searchBar->retranslate();
    m_newOffer->setText(text::trc("newOffer"));
    m_newOffer->setAccessibleName(text::trc("newOffer"));
    redraw();
}

bool ArchivePage::searchReady() const {
    return m_filter.index() && m_filter.index()->describes(m_offers) && !m_indexing.isRunning();
}

void ArchivePage::buildIndex() {
    if (m_indexing.isRunning())
        return; // the redraw when it is done builds again for the list as it then stands
    // Offers never change in place, so the worker reads a snapshot while the list moves on.
    m_indexing.setFuture(
        QtConcurrent::run([snapshot = m_offers] { return std::make_shared<const OfferSearchIndex>(snapshot); }));
}

// After the list has changed: the years the filter offers, the index, and what is shown.
void ArchivePage::refreshList() {
    QSet<int> yearSet;
    for (const OfferPtr& offer : std::as_const(m_offers)) {
        if (const std::optional<OfferMonth> month = offerMonth(offer->date))
            yearSet.insert(month->year);
    }
    QList<int> years(yearSet.begin(), yearSet.end());
    std::sort(years.begin(), years.end(), std::greater<>());
    m_searchBar->setYears(years);
    if (!m_filter.index() || !m_filter.index()->describes(m_offers))
        buildIndex();
    applyFilter();
}

// Draws the list as it now stands; the user's place in it stays (an index that arrives, a language
// change).
void ArchivePage::redraw() {
    const Place before = place();
    refreshList();
    restorePlace(before);
}

// Shows the offers the search and the filters let through; a search typed before the index is
// ready is applied as soon as it is.
void ArchivePage::applyFilter() {
    const ArchiveCriteria criteria = m_searchBar->criteria();
    if (m_filter.canApply(criteria))
        m_model->setShown(m_filter.shownPositions(m_offers, criteria), search::queryWords(criteria.query));
    else
        m_model->refresh();
    m_searchBar->setVisible(!m_offers.isEmpty());
    m_searchBar->setCount(m_model->rowCount(), m_offers.size());
    QWidget* shown = m_list;
    if (m_offers.isEmpty())
        shown = m_emptyView;
    else if (m_model->rowCount() == 0)
        shown = m_nothingFound;
    m_views->setCurrentWidget(shown);
}

void ArchivePage::setNewOfferAction(std::function<void()> action) {
    m_newOffer->setVisible(static_cast<bool>(action));
    disconnect(m_newOffer, &QPushButton::clicked, this, nullptr);
    if (action)
        connect(m_newOffer, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
}

ArchivePage::Place ArchivePage::place() const {
    const int row = m_list->currentIndex().row();
    // While the rows are still laid out, the place is the one still to be given back.
    const int scroll = m_pendingScroll >= 0 ? m_pendingScroll : m_list->verticalScrollBar()->value();
    return {scroll, row, m_model->offerAt(row)};
}

void ArchivePage::restorePlace(const Place& place) {
    const int shownRows = m_model->rowCount();
    if (shownRows == 0)
        return;
    // The current card is the same offer when it is still shown (an edited one keeps its place),
    // otherwise the card that took its row (the one after a deleted offer, or the new last one).
    int row = place.offer ? m_model->rowOf(place.offer) : -1;
    if (row < 0 && place.row >= 0)
        row = std::min(place.row, shownRows - 1);
    if (row >= 0) {
        const bool autoScroll = m_list->hasAutoScroll();
        m_list->setAutoScroll(false); // the place below is the one to keep, not "current in view"
        m_list->setCurrentIndex(m_model->index(row));
        m_list->setAutoScroll(autoScroll);
    }
    m_pendingScroll = place.scroll;
    m_list->verticalScrollBar()->setValue(place.scroll);
    if (m_list->verticalScrollBar()->value() == place.scroll)
        m_pendingScroll = -1;
}

void ArchivePage::redrawKeeping(const Place& place) {
    refreshList();
    restorePlace(place);
    // The keyboard goes where the user can go on: the list, or what leads on from an empty one.
    if (m_offers.isEmpty()) {
        if (m_newOffer->isVisible())
            m_newOffer->setFocus(Qt::OtherFocusReason);
    } else if (m_model->rowCount() == 0) {
        m_searchBar->focusSearch(); // nothing the search lets through is left
    } else {
        m_list->setFocus(Qt::OtherFocusReason);
    }
}

QRect ArchivePage::menuButtonRect(int row) const {
    return ArchiveCardDelegate::menuButtonRect(m_list->visualRect(m_model->index(row)));
}

bool ArchivePage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = m_list->indexAt(mouse->position().toPoint());
        if (mouse->button() == Qt::LeftButton && index.isValid()) {
            if (menuButtonRect(index.row()).contains(mouse->position().toPoint()))
                openMenu(index.row(), mouse->globalPosition().toPoint());
            else
                _openOffer(m_model->offerAt(index.row()));
            return true;
        }
    }
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // "/" typed with Shift on many keyboards: the shortcut may not see it as its key.
        if (static_cast<QKeyEvent*>(event)->text() == QStringLiteral("/")) {
            m_searchBar->focusSearch();
            return true;
        }
        const OfferPtr offer = m_model->offerAt(m_list->currentIndex().row());
        if (offer && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            _openOffer(offer);
            return true;
        }
        if (offer && key == Qt::Key_Delete) {
            _confirmDelete(offer);
            return true;
        }
    }
    return ui::Page::eventFilter(watched, event);
}

void ArchivePage::openMenu(int row, const QPoint& globalPosition) {
    const OfferPtr offer = m_model->offerAt(row);
    if (!offer)
        return;
    auto* menu = new QMenu(m_list);
    menu->setObjectName(QStringLiteral("archiveMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // A choice closes the menu also when a screen reader made it, without the pointer.
    connect(menu, &QMenu::triggered, menu, &QMenu::close);
    menu->addAction(ui::icons::document(), text::trc("openEdit"), this, [this, offer] { _openOffer(offer); });
    if (m_callbacks.onDuplicate) {
        menu->addAction(ui::icons::duplicate(), text::trc("duplicate"), this, [this, offer] { _duplicate(offer); });
    }
    if (m_callbacks.onStatusChosen) {
        QMenu* statuses = menu->addMenu(text::trc("offerStatus"));
        auto* group = new QActionGroup(statuses);
        for (OfferStatus status : allOfferStatuses) {
            QAction* action =
                statuses->addAction(statusText(status), this, [this, offer, status] { _chooseStatus(offer, status); });
            action->setCheckable(true);
            action->setChecked(offer->status == status);
            group->addAction(action);
        }
    }
    menu->addAction(ui::icons::remove(), text::trc("delete"), this, [this, offer] { _confirmDelete(offer); });
    // A screen reader meets the menu under the card it was opened from.
    const QPersistentModelIndex card(m_list->model()->index(row, 0));
    ui::setAccessibleOwner(*menu, [list = QPointer<ArchiveListView>(m_list), card] {
        QAccessibleInterface* cards =
            list && card.isValid() ? QAccessible::queryAccessibleInterface(list.data()) : nullptr;
        return cards ? cards->child(card.row()) : nullptr;
    });
    menu->popup(globalPosition);
    m_list->setShownMenu(menu, row);
}

QCoro::Task<> ArchivePage::_duplicate(OfferPtr offer) {
    if (!offer || !m_callbacks.onDuplicate)
        co_return;
    QPointer<ArchivePage> self(this);
    const Place before = place();
    co_await m_callbacks.onDuplicate(offer);
    if (self)
        redrawKeeping(before);
}

QCoro::Task<> ArchivePage::_chooseStatus(OfferPtr offer, OfferStatus status) {
    if (!offer || !m_callbacks.onStatusChosen || offer->status == status)
        co_return;
    QPointer<ArchivePage> self(this);
    const Place before = place();
    co_await m_callbacks.onStatusChosen(offer, status);
    if (self)
        redrawKeeping(before);
}

QCoro::Task<> ArchivePage::_openOffer(OfferPtr offer) {
    if (!offer || !m_callbacks.onEdit)
        co_return;
    QPointer<ArchivePage> self(this);
    const Place before = place();
    co_await m_callbacks.onEdit(offer);
    // Saved or not, the card shows the offer as it now stands in the list, where it was.
    if (self)
        redrawKeeping(before);
}

QCoro::Task<> ArchivePage::_confirmDelete(OfferPtr offer) {
    if (!offer || !m_callbacks.onDelete)
        co_return;
    QPointer<ArchivePage> self(this);
    // Deleted only once its answer has arrived: the answer comes through the event loop, and a
    // dialog deleted on close would take it along.
    QPointer<DeleteOfferDialog> dialog = new DeleteOfferDialog(offer->number, this);
    dialog->open();
    const int answer = co_await qCoro(dialog.data(), &QDialog::finished);
    if (dialog)
        dialog->deleteLater();
    if (!self || answer != QDialog::Accepted)
        co_return;
    const Place before = place();
    co_await m_callbacks.onDelete(offer);
    if (!self)
        co_return;
    redrawKeeping(before);
    showMessage(offerDeletedMessage(offer->number, currentAppLanguage), 2000);
}

} // namespace merivo
