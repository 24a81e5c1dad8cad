#pragma once

#include <QString>

#include <optional>

namespace merivo {

// Reads a number typed by the user: every comma becomes a point, blanks around it are ignored,
// and the rest must be a plain decimal (optional sign, digits with an optional point, optional
// exponent). Thousands separators are taken where they cannot be anything else: "1.234,5" and
// "1,234.5" read as 1234.5, "1.234.567" as 1234567; "-0" reads as 0. Anything else — the empty text, letters, "inf",
// "nan", or a value too large for a double such as 1e999 — is unreadable and gives nothing; each screen says what that
// counts as.
std::optional<double> readDecimal(const QString& text);

// readDecimal, or `fallback` when the text is unreadable.
double readDecimalOr(const QString& text, double fallback);

// The largest size of a quantity or price any contractor types. Larger ones are refused where
// they are typed: their products would leave every amount too large to count.
inline constexpr double largestTypedAmount = 1e12;

// What a number field says beside itself about its text, at once: nothing when the text is fine,
// otherwise a message in the current language.

// A quantity or price: unreadable, or larger than largestTypedAmount. An empty field is fine
// when `emptyIsFine` (it is only incomplete).
QString typedAmountProblem(const QString& text, bool emptyIsFine = true);

// A percentage of the offer (discount, VAT): unreadable, with the rate that applies instead, or
// outside 0..100, with the limit that applies.
QString typedPercentProblem(const QString& text, double appliedWhenUnreadable, bool emptyIsFine);

// The percentage that applies for a typed text: the text read, `unreadable` when it cannot be
// read, limited to 0..100.
double percentFromText(const QString& text, double unreadable);

} // namespace merivo
