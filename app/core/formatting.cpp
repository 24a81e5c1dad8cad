#include "formatting.h"

#include "app_language.h"
#include "catalogue.h"
#include "item_vocabulary.h"
#include "json_value.h"

#include <charconv>
#include <cmath>

namespace merivo {

namespace {

// True when the double is exactly halfway between two hundredths. Such values are odd multiples of
// 1/8 (k/200 is a binary fraction only when 25 divides k), and multiplying by 8 is exact.
bool isHundredthsTie(double magnitude) {
    const double eighths = magnitude * 8;
    return std::isfinite(eighths) && eighths == std::trunc(eighths) && std::fmod(eighths, 2.0) == 1.0;
}

QString fixedMagnitude(double magnitude, int decimals) {
    if (std::isnan(magnitude))
        return QStringLiteral("NaN");
    if (std::isinf(magnitude))
        return QStringLiteral("Infinity");
    // From 10^21 on, the fixed form gives way to the shortest exponent form ("1e+21"), as the
    // standard conversion of numbers to text does.
    if (magnitude >= 1e21)
        return shortestDecimal(magnitude);
    if (decimals == 2 && isHundredthsTie(magnitude))
        magnitude = std::ceil(magnitude * 100) / 100; // exact: odd eighths times 100 are halves
    char buffer[400];
    // to_chars rounds the exact binary value correctly; only exact ties needed the step above.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, decimals);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString groupThousands(const QString& digits, QChar separator) {
    for (QChar c : digits) {
        if (!c.isDigit())
            return digits;
    }
    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped.append(separator);
        grouped.append(digits.at(i));
    }
    return grouped;
}

} // namespace

QString fixedDecimals(double value, int decimals) {
    const QString magnitude = fixedMagnitude(std::fabs(value), decimals);
    // A negative zero is no negative number: a VAT rate of -0 shows as 0, not -0.
    const bool negative = value < 0;
    return negative ? QLatin1Char('-') + magnitude : magnitude;
}

QString shortNumber(double value) {
    QString text = fixedDecimals(value, 2);
    if (text.endsWith(QLatin1String(".00")))
        text.chop(3);
    return text;
}

QString money(const QString& currency, double amount, AppLanguage language) {
    const double magnitude = amount == 0 ? 0.0 : std::fabs(amount);
    return moneyOfFixed(currency, amount < 0, fixedMagnitude(magnitude, 2), language);
}

QString money(const QString& currency, double amount) {
    return money(currency, amount, currentAppLanguage);
}

QString moneyOfFixed(const QString& currency, bool negative, const QString& fixed, AppLanguage language) {
    const qsizetype point = fixed.indexOf(QLatin1Char('.'));
    const QString integerPart = point < 0 ? fixed : fixed.left(point);
    const QString fraction = point < 0 ? QStringLiteral("00") : fixed.mid(point + 1);
    const QString sign = negative ? QStringLiteral("-") : QString();
    const QString suffix = currency == currencyBam() ? QStringLiteral("KM") : QStringLiteral("EUR");
    // English groups with commas and writes a decimal point; the other languages the other way round.
    const bool english = language == AppLanguage::en;
    const QChar group = english ? QLatin1Char(',') : QLatin1Char('.');
    const QChar decimal = english ? QLatin1Char('.') : QLatin1Char(',');
    return sign + groupThousands(integerPart, group) + decimal + fraction + QLatin1Char(' ') + suffix;
}

QString displayDecimal(const QString& pointDecimal, AppLanguage language) {
    if (language == AppLanguage::en)
        return pointDecimal;
    QString text = pointDecimal;
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString displayDecimal(const QString& pointDecimal) {
    return displayDecimal(pointDecimal, currentAppLanguage);
}

QString displayUnit(const QString& unit, AppLanguage language) {
    if (unit == unitPiece()) {
        const int index = languageIndex(language);
        if (index > 3)
            return QStringLiteral("kos");
        if (index == 3)
            return QStringLiteral("pz.");
        if (index == 2)
            return QStringLiteral("Stk.");
        if (index == 1)
            return QStringLiteral("pcs");
        return QStringLiteral("kom");
    }
    if (unit == unitSquareMetre())
        return QStringLiteral("m²");
    if (unit == unitCubicMetre())
        return QStringLiteral("m³");
    return unit;
}

QString displayUnit(const QString& unit) {
    return displayUnit(unit, currentAppLanguage);
}

QString displayType(const QString& type, AppLanguage language) {
    if (type == typeMaterial())
        return text::tr("material", language);
    if (type == typeLabor())
        return text::tr("labor", language);
    return type;
}

QString displayType(const QString& type) {
    return displayType(type, currentAppLanguage);
}

} // namespace merivo
