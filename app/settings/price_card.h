#pragma once

#include "core/price_item.h"

#include <QFrame>

#include <functional>

class QToolButton;

namespace merivo::settings {

// One entry of the price list on the settings screen: name, type and unit, the price in the
// entry's own currency, and a pop-up menu to edit or delete it. The card itself does nothing when
// clicked; the menu button carries the entry's name for screen readers.
class PriceCard : public QFrame {
    Q_OBJECT
public:
    PriceCard(const PriceItem& item, std::function<void()> onEdit, std::function<void()> onDelete,
              QWidget* parent = nullptr);

    QToolButton* menuButton() const { return m_menuButton; }

private:
    QToolButton* m_menuButton;
};

// The card subtitle shared with the order screen: type " • " unit, both as shown to the user.
QString priceSubtitle(const PriceItem& item);

} // namespace merivo::settings
