/*
 * Builds one card per price list entry and lets the user tick several before adding them all at
 * once. The constructor makes cards and flags in price list order, so the same index reaches an
 * entry, its flag and its card. Clicks, check box toggles, Select all and Clear first write the
 * flags and then call redraw(), which derives the ticks, the colours and the count from them. The
 * add button finishes the page with the flagged entries.
 */
#include "multi_price_picker_page.h"

#include "price_picker_card.h"

#include "core/catalogue.h"
#include "core/formatting.h"
#include "ui/buttons.h"
#include "ui/icons.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace merivo {

MultiPricePickerPage::MultiPricePickerPage(const PriceList& prices, QWidget* parent)
    : ResultPage(parent)
    , m_prices(prices)
    , m_selected(prices.size(), false) {
    // The flags start with one false per entry, so the handlers below can index them by card
    // position.
    setObjectName(QStringLiteral("multiPricePickerPage"));
    m_selectAll = addTitleAction(ui::icons::selectAll(), QString(), [this] { _selectAll(); });
    for (qsizetype i = 0; i < m_prices.size(); ++i) {
        auto* card = new PricePickerCard(true);
        connect(card, &PricePickerCard::clicked, this, [this, i] { setSelected(i, !m_selected.at(i)); });
        // Toggled, not clicked: screen readers toggle a check box without clicking it.
        connect(card->checkBox(), &QCheckBox::toggled, this, [this, i](bool on) {
            if (m_selected.at(i) != on)
                setSelected(i, on);
        });
        bodyLayout()->addWidget(card);
        m_cards.append(card);
    }
    if (m_prices.isEmpty()) {
        m_emptyHint = emptyPriceListHint();
        bodyLayout()->addWidget(m_emptyHint);
    }

    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(12);
    m_clear = new QPushButton;
    m_clear->setMinimumHeight(44);
    connect(m_clear, &QPushButton::clicked, this, &MultiPricePickerPage::_clearAll);
    m_add = ui::filledButton(ui::icons::listCheck(), QString());
    connect(m_add, &QPushButton::clicked, this, &MultiPricePickerPage::_addSelected);
    row->addWidget(m_clear);
    row->addWidget(m_add, 1);
    setBottomBar(bar);

    // This runs last because it writes to the cards, both buttons and the title action, which must
    // all exist by then.
    retranslate();
}

void MultiPricePickerPage::retranslate() {
    setTitle(text::trc("priceListChoose"));
    if (m_emptyHint)
        retranslateEmptyPriceListHint(m_emptyHint);
    m_selectAll->setToolTip(text::trc("selectAll"));
    m_selectAll->setAccessibleName(text::trc("selectAll"));
    m_clear->setText(text::trc("clear"));
    for (qsizetype i = 0; i < m_prices.size(); ++i) {
        const PriceItem& entry = m_prices.at(i);
        const QString price = money(entry.currency, entry.price);
        const QString bullet = QStringLiteral(" • ");
        m_cards[i]->setTexts(entry.name,
                             displayType(entry.type) + bullet + displayDecimal(fixedDecimals(entry.quantity, 2)) +
                                 bullet + displayUnit(entry.unit) + bullet + price,
                             price);
    }
    redraw();
}

void MultiPricePickerPage::setSelected(qsizetype index, bool on) {
    // The flag must change before redraw(): setChecked() there emits toggled, and the handler
    // stays quiet only when the flag already matches.
    m_selected[index] = on;
    redraw();
}

void MultiPricePickerPage::redraw() {
    // The count is taken afresh from the flags each time. With flags on, off, on the button ends
    // in "(2)"; with none on it shows "(0)" and is disabled.
    int count = 0;
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        const bool on = m_selected.at(i);
        count += on ? 1 : 0;
        m_cards[i]->checkBox()->setChecked(on);
        m_cards[i]->setBackground(QColor::fromRgba(on ? chosenCardColour : plainCardColour));
    }
    m_add->setText(text::trc("addSelected") + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')'));
    m_add->setEnabled(count > 0);
}

void MultiPricePickerPage::_selectAll() {
    // Filling every flag before the single redraw keeps the toggled signals it causes from calling
    // setSelected() again.
    m_selected.fill(true);
    redraw();
}

void MultiPricePickerPage::_clearAll() {
    m_selected.fill(false);
    redraw();
}

void MultiPricePickerPage::_addSelected() {
    // Once the page has finished, a further call must not deliver a second result.
    if (isFinished())
        return;
    PriceList chosen;
    for (qsizetype i = 0; i < m_prices.size(); ++i) {
        if (m_selected.at(i))
            chosen.append(m_prices.at(i));
    }
    finishWith(chosen);
}

} // namespace merivo
