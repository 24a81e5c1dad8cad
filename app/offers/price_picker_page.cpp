/*
 * Shows one card per price list entry, in list order, or a hint when there are none. The
 * constructor creates the widgets and wires each click to finishWith(); retranslate() supplies
 * their texts and can run again without rebuilding them.
 */
#include "price_picker_page.h"

#include "price_picker_card.h"

#include "core/catalogue.h"
#include "core/formatting.h"

#include <QLabel>
#include <QVBoxLayout>

#include <utility>

namespace merivo {

PricePickerPage::PricePickerPage(const PriceList& prices, QWidget* parent)
    : ResultPage(parent)
    , m_prices(prices) {
    setObjectName(QStringLiteral("pricePickerPage"));
    for (const PriceItem& entry : std::as_const(m_prices)) {
        auto* card = new PricePickerCard(false);
        // The entry is captured by value, so the handler keeps its own copy after the loop's
        // reference is gone.
        connect(card, &PricePickerCard::clicked, this, [this, entry] { finishWith(entry); });
        bodyLayout()->addWidget(card);
        m_cards.append(card);
    }
    if (m_prices.isEmpty()) {
        m_emptyHint = emptyPriceListHint();
        bodyLayout()->addWidget(m_emptyHint);
    }
    retranslate();
}

void PricePickerPage::retranslate() {
    setTitle(text::trc("priceListChoose"));
    if (m_emptyHint)
        retranslateEmptyPriceListHint(m_emptyHint);
    // Card i belongs to entry i, since the constructor appends one card per entry; the two lists
    // must keep the same length and order.
    for (qsizetype i = 0; i < m_prices.size(); ++i) {
        const PriceItem& entry = m_prices.at(i);
        m_cards[i]->setTexts(entry.name, displayType(entry.type) + QStringLiteral(" • ") + displayUnit(entry.unit),
                             money(entry.currency, entry.price));
    }
}

} // namespace merivo
