#pragma once

#include "core/price_item.h"
#include "ui/result_page.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace merivo {

class PricePickerCard;

// Picks any number of price list entries. The result lists the chosen entries in price list
// order, whatever order they were ticked in.
class MultiPricePickerPage : public ui::ResultPage<PriceList> {
    Q_OBJECT
public:
    explicit MultiPricePickerPage(const PriceList& prices, QWidget* parent = nullptr);

    QList<PricePickerCard*> cards() const { return m_cards; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* clearButton() const { return m_clear; }
    const QList<bool>& selected() const { return m_selected; }

    void _selectAll();
    void _clearAll();
    void _addSelected();

protected:
    void retranslate() override;

private:
    void setSelected(qsizetype index, bool on);
    void redraw();

    PriceList m_prices;
    QList<bool> m_selected; // one flag per entry, all off at first
    QList<PricePickerCard*> m_cards;
    QLabel* m_emptyHint = nullptr; // only for an empty price list
    QToolButton* m_selectAll = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_add = nullptr;
};

// Card colours, as alpha-red-green-blue: a chosen entry is warm, any other light blue.
inline constexpr unsigned chosenCardColour = 0xFFFFE7DD;
inline constexpr unsigned plainCardColour = 0xFFEFF5FC;

} // namespace merivo
