/*
 * Lays out one price entry as a row of texts, price and menu button, all filled in once by the
 * constructor. The entry itself is not kept, so a changed entry or language needs a new card. The
 * two callbacks are moved into the menu's actions and run from the event loop after the click.
 */
#include "price_card.h"

#include "core/catalogue.h"
#include "core/formatting.h"
#include "ui/elided_label.h"
#include "ui/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace merivo::settings {

QString priceSubtitle(const PriceItem& item) {
    // Nothing is stored here: PriceOrderModel::data calls this again for each request, while a
    // card keeps the text it was built with.
    return displayType(item.type) + QStringLiteral(" • ") + displayUnit(item.unit);
}

PriceCard::PriceCard(const PriceItem& item, std::function<void()> onEdit, std::function<void()> onDelete,
                     QWidget* parent)
    : QFrame(parent)
    , m_menuButton(new QToolButton(this)) {
    setObjectName(QStringLiteral("card"));
    setAccessibleName(item.name);

    auto* title = new ui::ElidedLabel(item.name, this);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700;"));
    auto* subtitle = new QLabel(priceSubtitle(item), this);
    subtitle->setObjectName(QStringLiteral("hint"));
    // By default a QLabel guesses the format from the text; plain text keeps markup in a unit from
    // being interpreted.
    subtitle->setTextFormat(Qt::PlainText);
    auto* price = new QLabel(money(item.currency, item.price), this);
    price->setTextFormat(Qt::PlainText);
    price->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 700;"));

    auto* menu = new QMenu(this);
    QAction* edit = menu->addAction(ui::icons::edit(), text::trc("edit"));
    // The data identifies the action independently of its translated text.
    edit->setData(QStringLiteral("edit"));
    QAction* remove = menu->addAction(ui::icons::remove(), text::trc("delete"));
    remove->setData(QStringLiteral("delete"));
    // Queued: the handlers rebuild the list of cards, this one included, which must not happen
    // while its own menu is still delivering the click.
    connect(
        edit, &QAction::triggered, this, [onEdit = std::move(onEdit)] { onEdit(); }, Qt::QueuedConnection);
    // The card is the context object, so a queued call still waiting when the card is deleted is
    // dropped.
    connect(
        remove, &QAction::triggered, this, [onDelete = std::move(onDelete)] { onDelete(); }, Qt::QueuedConnection);

    const QString menuName = text::trc("edit") + QStringLiteral(" / ") + text::trc("delete");
    m_menuButton->setIcon(ui::icons::more());
    m_menuButton->setIconSize(QSize(22, 22));
    m_menuButton->setToolTip(menuName);
    m_menuButton->setAccessibleName(item.name + QStringLiteral(": ") + menuName);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setMenu(menu);
    m_menuButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(title);
    texts->addWidget(subtitle);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 8, 10);
    row->setSpacing(12);
    // Only the texts stretch, so spare width goes to them rather than to the price or the button.
    row->addLayout(texts, 1);
    row->addWidget(price);
    row->addWidget(m_menuButton);
}

} // namespace merivo::settings
