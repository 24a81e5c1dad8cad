/*
 * Lays out a grid of label and amount pairs once and afterwards changes only their texts and
 * visibility. showTotals() calculates the totals a single time and writes them through setRow(),
 * so the lines on the card agree with each other. The line getters read the labels back, which
 * makes them report what the card holds and not a fresh calculation.
 */
#include "totals_card.h"

#include "core/catalogue.h"
#include "core/formatting.h"
#include "core/offer.h"
#include "core/offer_totals.h"
#include "ui/theme.h"

#include <QGridLayout>
#include <QLabel>

namespace merivo {

namespace {

// Created without a parent; adding it to the grid makes the card its owner.
QFrame* divider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(ui::theme::outlineVariant().name()));
    return line;
}

// The amount takes the label's text as its accessible name, so a screen reader does not announce a
// bare number.
void setRow(QLabel* label, QLabel* amount, const QString& labelText, const QString& amountText) {
    label->setText(labelText);
    amount->setText(amountText);
    amount->setAccessibleName(labelText);
    amount->setAccessibleDescription(amountText);
}

} // namespace

TotalsCard::TotalsCard(QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("card"));
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(16, 12, 16, 12);
    m_grid->setHorizontalSpacing(16);
    m_grid->setVerticalSpacing(6);
    m_grid->setColumnStretch(0, 1);
    // Grid rows are fixed numbers: 0, 2, 3 and 5 hold lines, 1 and 4 hold dividers. Hiding a line
    // therefore never moves another to a different row. The grid must exist before the first call,
    // as _totalLine() adds to it.
    m_discount = _totalLine(0);
    m_discountDivider = divider();
    // Row 1, column 0, one row high and two columns wide.
    m_grid->addWidget(m_discountDivider, 1, 0, 1, 2);
    m_subtotal = _totalLine(2);
    m_vat = _totalLine(3);
    m_grid->addWidget(divider(), 4, 0, 1, 2);
    m_payable = _totalLine(5, true);
}

TotalsCard::Row TotalsCard::_totalLine(int row, bool big) {
    auto* label = new QLabel(this);
    auto* amount = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    amount->setTextFormat(Qt::PlainText);
    amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    amount->setTextInteractionFlags(Qt::TextSelectableByMouse);
    const QString style = big ? QStringLiteral("font-size: 19px; font-weight: 800;")
                              : QStringLiteral("font-size: 15px; font-weight: 500;");
    label->setStyleSheet(style);
    amount->setStyleSheet(style);
    m_grid->addWidget(label, row, 0);
    m_grid->addWidget(amount, row, 1);
    return {label, amount};
}

void TotalsCard::showTotals(const Offer& offer) {
    setAccessibleName(text::trc("totals"));
    const QString& currency = offer.currency;
    const std::optional<OfferTotals> totals = offerTotals(offer);
    // Picks one field of the totals by member pointer and formats it. With sign -1 a discount of
    // 1500 cents is passed on as -1500, so it reads as a deduction. When there are no totals, each
    // line passes nullopt instead of a number.
    auto amount = [&](Cents OfferTotals::*member, int sign = 1) {
        return moneyOfCents(currency, totals ? std::optional<Cents>(sign * (*totals.*member)) : std::nullopt);
    };
    const bool hasDiscount = offer.discountPercent > 0;
    m_discount.label->setVisible(hasDiscount);
    m_discount.amount->setVisible(hasDiscount);
    // The divider parts the discount from what follows; without it, it would open the card.
    m_discountDivider->setVisible(hasDiscount);
    if (hasDiscount)
        setRow(m_discount.label, m_discount.amount,
               text::trc("discount") + QStringLiteral(" (") + displayDecimal(shortNumber(offer.discountPercent)) +
                   QStringLiteral("%)"),
               amount(&OfferTotals::discount, -1));

    // The amount after the discount: the taxable amount.
    setRow(m_subtotal.label, m_subtotal.amount, text::trc("subtotal"), amount(&OfferTotals::total));

    m_vat.label->setVisible(offer.vatEnabled);
    // Label and amount are always switched together, which lets lineOf() judge a row by its label
    // alone.
    m_vat.amount->setVisible(offer.vatEnabled);
    if (offer.vatEnabled)
        setRow(m_vat.label, m_vat.amount,
               text::trc("vatAmount") + QStringLiteral(" (") + displayDecimal(shortNumber(offer.vatPercent)) +
                   QStringLiteral("%)"),
               amount(&OfferTotals::vat));

    setRow(m_payable.label, m_payable.amount, text::trc("payable"), amount(&OfferTotals::grandTotal));
}

TotalsCard::Line TotalsCard::lineOf(const Row& row) const {
    // isHidden() asks about the label itself: a discount line that was switched on still counts
    // while a parent widget is not shown, when isVisible() would say false.
    if (row.label->isHidden())
        return {};
    return {row.label->text(), row.amount->text()};
}

TotalsCard::Line TotalsCard::discountLine() const {
    return lineOf(m_discount);
}
TotalsCard::Line TotalsCard::subtotalLine() const {
    return lineOf(m_subtotal);
}
TotalsCard::Line TotalsCard::vatLine() const {
    return lineOf(m_vat);
}
TotalsCard::Line TotalsCard::payableLine() const {
    return lineOf(m_payable);
}

} // namespace merivo
