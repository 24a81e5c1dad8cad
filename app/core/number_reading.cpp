#include "number_reading.h"

#include <QRegularExpression>

#include <cmath>

namespace merivo {

std::optional<double> readDecimal(const QString& text) {
    static const QRegularExpression decimal(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    QString normalised = text;
    normalised.replace(QLatin1Char(','), QLatin1Char('.'));
    normalised = normalised.trimmed();
    if (!decimal.match(normalised).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = normalised.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double readDecimalOr(const QString& text, double fallback) {
    return readDecimal(text).value_or(fallback);
}

} // namespace merivo
