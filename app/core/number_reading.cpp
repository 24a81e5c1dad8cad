#include "number_reading.h"

#include "catalogue.h"
#include "formatting.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace merivo {

namespace {

// A number whose marks can only be thousands separators: both marks ("1.234,5", "1,234.5"), the
// last being the decimal mark, or one mark between groups more than once ("1.234.567"). Each
// group after the first has three digits. Gives the plain decimal text, or nothing. "1.234" and
// "1,234" alone are left to the ordinary reading (1.234), as the comma is a decimal mark there.
std::optional<QString> withoutThousandsSeparators(const QString& text) {
    static const QRegularExpression grouped(
        QStringLiteral("^([+-]?\\d{1,3})(([.,])\\d{3}(?:\\3\\d{3})*)(?:([.,])(\\d*))?$"));
    const QRegularExpressionMatch match = grouped.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString separator = match.captured(3);
    const bool hasDecimalMark = match.hasCaptured(4);
    if (hasDecimalMark ? match.captured(4) == separator : match.captured(2).count(separator) < 2)
        return std::nullopt;
    QString plain = match.captured(1) + match.captured(2).remove(separator);
    if (hasDecimalMark)
        plain += QLatin1Char('.') + match.captured(5);
    return plain;
}

} // namespace

std::optional<double> readDecimal(const QString& text) {
    static const QRegularExpression decimal(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString trimmed = text.trimmed();
    QString normalised = withoutThousandsSeparators(trimmed).value_or(trimmed);
    normalised.replace(QLatin1Char(','), QLatin1Char('.'));
    if (!decimal.match(normalised).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = normalised.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    // "-0" is no negative amount or rate: it reads as 0 and shows as 0.
    return value == 0 ? 0.0 : value;
}

double readDecimalOr(const QString& text, double fallback) {
    return readDecimal(text).value_or(fallback);
}

QString typedAmountProblem(const QString& text, bool emptyIsFine) {
    if (emptyIsFine && text.trimmed().isEmpty())
        return {};
    const std::optional<double> value = readDecimal(text);
    if (!value)
        return text::trc("numberUnreadable");
    if (std::fabs(*value) > largestTypedAmount)
        return text::trc("numberTooLarge");
    return {};
}

QString typedPercentProblem(const QString& text, double appliedWhenUnreadable, bool emptyIsFine) {
    if (emptyIsFine && text.trimmed().isEmpty())
        return {};
    const std::optional<double> value = readDecimal(text);
    if (!value)
        return text::trc("numberUnreadableApplies").arg(shortNumber(appliedWhenUnreadable));
    if (*value < 0 || *value > 100)
        return text::trc("percentRange").arg(shortNumber(percentFromText(text, appliedWhenUnreadable)));
    return {};
}

double percentFromText(const QString& text, double unreadable) {
    return std::clamp(readDecimalOr(text, unreadable), 0.0, 100.0);
}

} // namespace merivo
