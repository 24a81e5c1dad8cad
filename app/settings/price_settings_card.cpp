/*
 * Shows one price entry as a card, with its edit and delete actions in a pop-up menu. The
 * constructor builds the widgets and the menu once, without texts; setItem() then fills in
 * whatever depends on the entry or the language, so the same call serves a new entry, an edited
 * one and a language change. A menu click leads only to editRequested or deleteRequested: changing
 * the price list is left to the receiver.
 */
#include "price_settings_card.h"

#include "core/catalogue.h"
#include "core/formatting.h"
#include "ui/elided_label.h"
#include "ui/icons.h"
#include "ui/menu_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace merivo::settings {

QString priceSubtitle(const PriceItem& item) {
    return displayType(item.type) + QStringLiteral(" • ") + displayUnit(item.unit);
}

PriceSettingsCard::PriceSettingsCard(const PriceItem& item, QWidget* parent)
    : QFrame(parent)
    , m_title(new ui::ElidedLabel(this))
    , m_subtitle(new QLabel(this))
    , m_price(new QLabel(this))
    , m_menuButton(new ui::MenuButton(this)) {
    setObjectName(QStringLiteral("card"));
    m_title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700;"));
    m_subtitle->setObjectName(QStringLiteral("hint"));
    // Plain text keeps Qt from detecting markup in an entry's text and rendering it as rich text.
    m_subtitle->setTextFormat(Qt::PlainText);
    m_price->setTextFormat(Qt::PlainText);
    m_price->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 700;"));

    QMenu* menu = m_menuButton->popupMenu();
    m_edit = menu->addAction(ui::icons::edit(), QString());
    // A fixed tag that is the same in each language, unlike the action's text, which setItem()
    // rewrites.
    m_edit->setData(QStringLiteral("edit"));
    m_delete = menu->addAction(ui::icons::remove(), QString());
    m_delete->setData(QStringLiteral("delete"));
    // Queued: the receiver may delete this card, which must not happen while its own menu is
    // still delivering the click.
    connect(m_edit, &QAction::triggered, this, &PriceSettingsCard::editRequested, Qt::QueuedConnection);
    connect(m_delete, &QAction::triggered, this, &PriceSettingsCard::deleteRequested, Qt::QueuedConnection);

    m_menuButton->setIconSize(QSize(22, 22));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 8, 10);
    row->setSpacing(12);
    // The texts take the spare width, while the price and the menu button keep the width they ask
    // for.
    row->addLayout(texts, 1);
    row->addWidget(m_price);
    row->addWidget(m_menuButton);
    // Comes last because it writes to m_edit and m_delete, which have no value until the menu is
    // built.
    setItem(item);
}

void PriceSettingsCard::setItem(const PriceItem& item) {
    setAccessibleName(item.name);
    m_title->setFullText(item.name);
    m_subtitle->setText(priceSubtitle(item));
    m_price->setText(money(item.currency, item.price));
    m_edit->setText(text::trc("edit"));
    m_delete->setText(text::trc("delete"));
    const QString menuName = text::trc("edit") + QStringLiteral(" / ") + text::trc("delete");
    m_menuButton->setToolTip(menuName);
    m_menuButton->setAccessibleName(item.name + QStringLiteral(": ") + menuName);
}

} // namespace merivo::settings
