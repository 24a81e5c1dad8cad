#pragma once

#include "app_language.h"
#include "offer.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace merivo {

// Money counted in whole cents. Every amount the program shows or prints is a count of cents made
// by one rule, so the figures on a page add up to the cent when a client checks them by hand.
using Cents = std::int64_t;

// `amount` rounded to whole cents exactly as `money` rounds it for display: on the double's own
// value, an exact tie away from zero. Nothing when the amount is not a number or too large to count.
std::optional<Cents> roundToCents(double amount);

// A line's amount: quantity x unit price, rounded to the cent.
std::optional<Cents> lineAmount(const OfferItem& item);

// The totals of an offer, all in cents of the offer's currency.
struct OfferTotals {
    Cents material = 0;   // lines of type "Materijal", before discount and VAT
    Cents labor = 0;      // lines of type "Rad / ruke"
    Cents mixed = 0;      // material + labour
    Cents subtotal = 0;   // every line
    Cents discount = 0;   // round(subtotal x discountPercent / 100)
    Cents total = 0;      // subtotal - discount: the taxable amount
    Cents vat = 0;        // round(total x vatPercent / 100) when VAT is charged
    Cents grandTotal = 0; // total + VAT: the amount payable
};

// The totals of `offer`: each line rounded to the cent first, the sums made of those, then the
// discount and the VAT rounded once each. Nothing when an amount is too large to count in cents.
std::optional<OfferTotals> offerTotals(const Offer& offer);

// A count of cents as money: 1.234,50 EUR, -25,00 KM; for nothing, the catalogue's "amountTooLarge"
// in `language` (without one, in the current interface language).
QString moneyOfCents(const QString& currency, std::optional<Cents> cents, AppLanguage language);
QString moneyOfCents(const QString& currency, std::optional<Cents> cents);

// A count of cents in two-decimal notation with a point and no grouping ("583.69", "-0.05"), as the
// QR payload carries it; the empty text for nothing.
QString centsAsDecimal(std::optional<Cents> cents);

} // namespace merivo
