#include "offer_totals.h"

#include "catalogue.h"
#include "formatting.h"
#include "item_vocabulary.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace merivo {

namespace {

// The largest magnitude a count of cents can take, as a double that is exactly 2^63.
constexpr double centsLimit = 9223372036854775808.0;

std::optional<Cents> checkedSum(Cents a, Cents b) {
    constexpr Cents most = std::numeric_limits<Cents>::max();
    constexpr Cents least = std::numeric_limits<Cents>::min();
    if ((b > 0 && a > most - b) || (b < 0 && a < least - b))
        return std::nullopt;
    return a + b;
}

// C's round (half away from zero) of a double that already holds a count of cents.
std::optional<Cents> roundedCount(double count) {
    const double rounded = std::round(count);
    if (!(std::fabs(rounded) < centsLimit))
        return std::nullopt;
    return static_cast<Cents>(rounded);
}

// round(base x percent / 100.0), double operations in this order.
std::optional<Cents> percentOf(Cents base, double percent) {
    return roundedCount(static_cast<double>(base) * percent / 100.0);
}

} // namespace

std::optional<Cents> roundToCents(double amount) {
    if (!(std::fabs(amount) * 100 < centsLimit))
        return std::nullopt; // also NaN
    // The two-decimal text is the very rounding money shows, so both can never disagree.
    QByteArray digits = fixedDecimals(amount, 2).toLatin1();
    digits.remove(digits.indexOf('.'), 1);
    Cents cents = 0;
    const auto [end, error] = std::from_chars(digits.constData(), digits.constData() + digits.size(), cents);
    if (error != std::errc() || end != digits.constData() + digits.size())
        return std::nullopt;
    return cents;
}

std::optional<Cents> lineAmount(const OfferItem& item) {
    return roundToCents(item.quantity * item.unitPrice);
}

std::optional<OfferTotals> offerTotals(const Offer& offer) {
    OfferTotals totals;
    for (const OfferItem& item : offer.items) {
        const std::optional<Cents> amount = lineAmount(item);
        if (!amount)
            return std::nullopt;
        Cents* byType = item.type == typeMaterial() ? &totals.material
                        : item.type == typeLabor()  ? &totals.labor
                                                    : nullptr;
        const std::optional<Cents> subtotal = checkedSum(totals.subtotal, *amount);
        if (!subtotal)
            return std::nullopt;
        totals.subtotal = *subtotal;
        if (byType) {
            const std::optional<Cents> sum = checkedSum(*byType, *amount);
            if (!sum)
                return std::nullopt;
            *byType = *sum;
        }
    }
    const std::optional<Cents> mixed = checkedSum(totals.material, totals.labor);
    const std::optional<Cents> discount = percentOf(totals.subtotal, offer.discountPercent);
    if (!mixed || !discount)
        return std::nullopt;
    const std::optional<Cents> total = checkedSum(totals.subtotal, -*discount);
    if (!total)
        return std::nullopt;
    const std::optional<Cents> vat = offer.vatEnabled ? percentOf(*total, offer.vatPercent) : Cents(0);
    if (!vat)
        return std::nullopt;
    const std::optional<Cents> grandTotal = checkedSum(*total, *vat);
    if (!grandTotal)
        return std::nullopt;
    totals.mixed = *mixed;
    totals.discount = *discount;
    totals.total = *total;
    totals.vat = *vat;
    totals.grandTotal = *grandTotal;
    return totals;
}

namespace {

// "1234.50" for 123450 cents: the magnitude with exactly two decimals.
QString centsMagnitude(Cents cents) {
    // The magnitude of the most negative count does not fit its own type; unsigned holds it.
    const std::uint64_t magnitude =
        cents < 0 ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    const QString fraction = QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    return QString::number(magnitude / 100) + QLatin1Char('.') + fraction;
}

} // namespace

QString moneyOfCents(const QString& currency, std::optional<Cents> cents, AppLanguage language) {
    if (!cents)
        return text::tr("amountTooLarge", language);
    return moneyOfFixed(currency, *cents < 0, centsMagnitude(*cents), language);
}

QString moneyOfCents(const QString& currency, std::optional<Cents> cents) {
    return moneyOfCents(currency, cents, currentAppLanguage);
}

QString centsAsDecimal(std::optional<Cents> cents) {
    if (!cents)
        return {};
    return (*cents < 0 ? QStringLiteral("-") : QString()) + centsMagnitude(*cents);
}

} // namespace merivo
