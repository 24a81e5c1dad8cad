#pragma once

#include <QString>

#include <optional>

namespace merivo {

// Reads a number typed by the user: every comma becomes a point, blanks around it are ignored,
// and the rest must be a plain decimal (optional sign, digits with an optional point, optional
// exponent). Anything else — the empty text, letters, "inf", "nan", or a value too large for a
// double such as 1e999 — is unreadable and gives nothing; each screen says what that counts as.
std::optional<double> readDecimal(const QString& text);

// readDecimal, or `fallback` when the text is unreadable.
double readDecimalOr(const QString& text, double fallback);

} // namespace merivo
