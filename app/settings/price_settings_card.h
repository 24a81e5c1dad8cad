#pragma once

#include "core/price_item.h"
#include "ui/menu_button.h"

#include <QFrame>

class QAction;
class QLabel;

namespace merivo {

namespace ui {
class ElidedLabel;
}

namespace settings {

// One entry of the price list on the settings screen: name, type and unit, the price in the
// entry's own currency, and a pop-up menu to edit or delete it. The card itself does nothing when
// clicked; the menu button carries the entry's name for screen readers.
class PriceSettingsCard : public QFrame {
    Q_OBJECT
public:
    explicit PriceSettingsCard(const PriceItem& item, QWidget* parent = nullptr);

    // Shows `item`, in the current interface language.
    void setItem(const PriceItem& item);
    ui::MenuButton* menuButton() const { return m_menuButton; }

signals:
    // Emitted once the menu has closed, so the receiver may replace or delete this card.
    void editRequested();
    void deleteRequested();

private:
    ui::ElidedLabel* m_title;
    QLabel* m_subtitle;
    QLabel* m_price;
    ui::MenuButton* m_menuButton;
    QAction* m_edit;
    QAction* m_delete;
};

// The card subtitle shared with the order screen: type " • " unit, both as shown to the user.
QString priceSubtitle(const PriceItem& item);

} // namespace settings
} // namespace merivo
