#include "archive_page.h"

#include "archive_model.h"
#include "delete_offer_dialog.h"

#include "core/catalogue.h"
#include "ui/column_list_view.h"
#include "ui/icons.h"

#include <QCoroSignal>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QStackedWidget>

namespace merivo {

ArchivePage::ArchivePage(OfferList& offers, OfferCallback onEdit, OfferCallback onDelete, QWidget* parent)
    : ui::Page(parent)
    , m_offers(offers)
    , m_onEdit(std::move(onEdit))
    , m_onDelete(std::move(onDelete)) {
    setObjectName(QStringLiteral("archivePage"));
    m_model = new ArchiveModel(m_offers, this);
    m_delegate = new ArchiveCardDelegate(this);

    m_list = new ui::ColumnListView;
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

    m_empty = new QLabel;
    m_empty->setObjectName(QStringLiteral("noOffers"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setStyleSheet(QStringLiteral("font-size: 18px;"));

    m_views = new QStackedWidget;
    m_views->addWidget(m_list);
    m_views->addWidget(m_empty);
    setFillWidget(m_views);
    retranslate();
}

ArchivePage::~ArchivePage() = default;

void ArchivePage::retranslate() {
    setTitle(text::trc("archive"));
    m_list->setAccessibleName(text::trc("archive"));
    m_empty->setText(text::trc("noOffers"));
    redraw();
}

void ArchivePage::redraw() {
    m_model->refresh();
    m_views->setCurrentWidget(m_offers.isEmpty() ? static_cast<QWidget*>(m_empty) : m_list);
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
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("archiveMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(ui::icons::document(), text::trc("openEdit"), this, [this, offer] { _openOffer(offer); });
    menu->addAction(ui::icons::remove(), text::trc("delete"), this, [this, offer] { _confirmDelete(offer); });
    menu->popup(globalPosition);
}

QCoro::Task<> ArchivePage::_openOffer(OfferPtr offer) {
    if (!offer || !m_onEdit)
        co_return;
    QPointer<ArchivePage> self(this);
    co_await m_onEdit(offer);
    // Saved or not, the card shows the offer as it now stands in the list.
    if (self)
        redraw();
}

QCoro::Task<> ArchivePage::_confirmDelete(OfferPtr offer) {
    if (!offer || !m_onDelete)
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
    co_await m_onDelete(offer);
    if (!self)
        co_return;
    redraw();
    showMessage(offerDeletedMessage(offer->number, currentAppLanguage), 2000);
}

} // namespace merivo
