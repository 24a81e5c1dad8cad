#pragma once

#include "core/price_item.h"
#include "ui/result_page.h"

class QLabel;

namespace merivo {

class PricePickerCard;

// Picks one entry of the price list: clicking a card closes the screen with that entry.
class PricePickerPage : public ui::ResultPage<PriceItem> {
    Q_OBJECT
public:
    explicit PricePickerPage(const PriceList& prices, QWidget* parent = nullptr);
    QList<PricePickerCard*> cards() const { return m_cards; }

protected:
    void retranslate() override;

private:
    PriceList m_prices;
    QList<PricePickerCard*> m_cards;
    QLabel* m_emptyHint = nullptr; // only for an empty price list
};

} // namespace merivo
