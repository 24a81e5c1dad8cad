#pragma once

#include "app_language.h"

#include <QString>

namespace merivo {

// `value` with exactly `decimals` decimals and a point. An exact tie on the double's own value
// (0.125, 0.625) is rounded away from zero; 1.005, which is stored a little below, rounds down.
QString fixedDecimals(double value, int decimals);

// The short form of a percentage or amount typed by the user: two decimals, then a trailing
// ".00" removed (10 -> "10", 7.5 -> "7.50", 0 -> "0").
QString shortNumber(double value);

// An amount of money as the user reads it in `language` (or the current interface language):
// 1.234,50 EUR and -25,00 KM, in English 1,234.50 EUR, as English writes its quantities. "BAM" is
// shown as KM, every other code as EUR. The sign comes from the unrounded amount.
QString money(const QString& currency, double amount, AppLanguage language);
QString money(const QString& currency, double amount);

// The money form of a magnitude already written with two decimals and a point ("1234.50"): the
// grouping, decimal sign, sign and currency suffix of `money`. Every amount shown goes through it.
QString moneyOfFixed(const QString& currency, bool negative, const QString& magnitude, AppLanguage language);

// A number written with a decimal point ("2.0", "7.50") as `language` (or the current interface
// language) writes it on the screens and in the document: with a decimal comma in every language
// but English. The number reader reads both.
QString displayDecimal(const QString& pointDecimal, AppLanguage language);
QString displayDecimal(const QString& pointDecimal);

// A stored unit as shown in `language` ("kom" -> "pcs" in English, "m2" -> "m²"); without a
// language, in the current interface language.
QString displayUnit(const QString& unit, AppLanguage language);
QString displayUnit(const QString& unit);

// A stored item type as shown in `language` (or the current interface language); unknown types are
// shown as stored.
QString displayType(const QString& type, AppLanguage language);
QString displayType(const QString& type);

} // namespace merivo
