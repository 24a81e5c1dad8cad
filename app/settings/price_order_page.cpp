/*
 * Lets the user reorder a price list and hands the new order back as the page's result. The
 * constructor copies the entries into a model, which holds the order from then on: dragging a row
 * and Alt with an arrow key both work on that model, and the save button finishes with the model's
 * list. The labels start empty and get their texts from retranslate(), which needs the model,
 * hint, list and button to exist.
 */
#include "price_order_page.h"

#include "price_order_delegate.h"
#include "price_order_model.h"
#include "working_copies.h"

#include "core/catalogue.h"
#include "ui/buttons.h"
#include "ui/column_list_view.h"
#include "ui/icons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace merivo {

PriceOrderPage::PriceOrderPage(const PriceList& prices, QWidget* parent)
    : ResultPage(parent)
    , m_model(new settings::PriceOrderModel(settings::copiesOf(prices), this)) {
    setObjectName(QStringLiteral("priceOrderPage"));

    // The same readable, centred column as the scrolling bodies of other screens.
    auto* content = new QWidget;
    auto* centring = new QHBoxLayout(content);
    centring->setContentsMargins(0, 0, 0, 0);
    auto* columnWidget = new QWidget;
    columnWidget->setMaximumWidth(960);
    centring->addWidget(columnWidget);
    auto* column = new QVBoxLayout(columnWidget);
    column->setContentsMargins(16, 16, 16, 0);
    column->setSpacing(8);
    m_hint = new QLabel;
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setWordWrap(true);
    m_hint->setStyleSheet(QStringLiteral("font-weight: 600;"));
    column->addWidget(m_hint);

    m_list = new ui::ColumnListView;
    m_list->setModel(m_model);
    m_list->setItemDelegate(new settings::PriceOrderDelegate(m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_list->setDefaultDropAction(Qt::MoveAction);
    // With overwriting off, a drop counts as an insertion between rows, not as new data for the
    // entry under the pointer.
    m_list->setDragDropOverwriteMode(false);
    m_list->setDropIndicatorShown(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Alt+Up / Alt+Down act on the current row, so the first one is made current at the start. An
    // empty list has no row 0 to choose.
    if (m_model->rowCount() > 0)
        m_list->setCurrentIndex(m_model->index(0));
    column->addWidget(m_list, 1);
    setFillWidget(content);

    // Keyboard users move the selected row with Alt+Up / Alt+Down.
    m_list->installEventFilter(this);

    m_saveButton = ui::filledButton(ui::icons::save(), QString());
    connect(m_saveButton, &QPushButton::clicked, this, [this] { finishWith(m_model->prices()); });
    setBottomBar(ui::bottomBarWith(m_saveButton));

    // Comes last because it dereferences the widgets built above.
    retranslate();
}

const PriceList& PriceOrderPage::prices() const {
    return m_model->prices();
}

bool PriceOrderPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // On macOS the arrow keys carry the keypad modifier, so it is masked out before the
        // comparison. Alt must be the sole modifier left: Alt+Shift+Up is passed on.
        if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier &&
            (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            moveCurrentBy(key->key() == Qt::Key_Up ? -1 : 1);
            // Consumed even when the row could not move, so that the list does not also treat the
            // key as ordinary navigation.
            return true;
        }
    }
    return ui::Page::eventFilter(watched, event);
}

void PriceOrderPage::moveCurrentBy(int step) {
    const QModelIndex current = m_list->currentIndex();
    if (!current.isValid())
        return;
    // Not range-checked here: Alt+Up on row 0 asks for row -1. The answer of moveEntry() decides
    // whether the selection follows.
    const int to = current.row() + step;
    if (!m_model->moveEntry(current.row(), to))
        return;
    // The moved row stays the current one, so that repeated presses keep moving it.
    m_list->setCurrentIndex(m_model->index(to));
    m_list->scrollTo(m_model->index(to));
}

void PriceOrderPage::retranslate() {
    setTitle(text::trc("priceOrder"));
    m_hint->setText(text::trc("priceOrderHint"));
    m_list->setAccessibleName(text::trc("priceOrder"));
    m_list->setAccessibleDescription(text::trc("priceOrderHint"));
    m_saveButton->setText(text::trc("saveOrder"));
    m_saveButton->setAccessibleName(text::trc("saveOrder"));
    m_model->retranslate();
}

} // namespace merivo
