// The number reader against a plain restatement of what it takes: blanks around are dropped; a
// number grouped by thousands ("1.234,5", "1,234.5", "1.234.567") loses its separators; then
// commas become points, and what is left is an optional sign, ASCII digits with at most one point
// (at least one digit) and an optional exponent. The value is the correctly rounded double, and a
// value out of a double's range (1e999, and 1e-400, which would vanish to zero) is unreadable.

#include "core/number_reading.h"

#include <QString>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

bool digit(char c) {
    return c >= '0' && c <= '9';
}

bool mark(char c) {
    return c == '.' || c == ',';
}

// Groups of three digits after one to three leading ones, all behind the same mark; then either
// the end, after at least two groups, or the other mark and the decimals. Gives the digits
// without the separators and with a point for the decimal mark, or nothing.
std::optional<std::string> ungrouped(const std::string& s) {
    std::size_t i = !s.empty() && (s[0] == '+' || s[0] == '-') ? 1 : 0;
    const std::size_t signEnd = i;
    while (i < s.size() && digit(s[i]))
        ++i;
    if (i == signEnd || i - signEnd > 3 || i == s.size() || !mark(s[i]))
        return std::nullopt;
    const char separator = s[i];
    std::string plain = s.substr(0, i);
    int groups = 0;
    while (i + 3 < s.size() && s[i] == separator && digit(s[i + 1]) && digit(s[i + 2]) && digit(s[i + 3]) &&
           (i + 4 == s.size() || !digit(s[i + 4]))) {
        plain += s.substr(i + 1, 3);
        i += 4;
        ++groups;
    }
    if (groups == 0)
        return std::nullopt;
    if (i == s.size())
        return groups >= 2 ? std::optional(plain) : std::nullopt;
    if (s[i] == separator || !mark(s[i]))
        return std::nullopt;
    for (std::size_t d = i + 1; d < s.size(); ++d) {
        if (!digit(s[d]))
            return std::nullopt;
    }
    return plain + '.' + s.substr(i + 1);
}

std::optional<double> expected(const QString& input) {
    const QString text = input.trimmed();
    for (const QChar c : text) {
        if (c.unicode() > 0x7f)
            return std::nullopt;
    }
    std::string s = text.toStdString();
    if (const std::optional<std::string> plain = ungrouped(s))
        s = *plain;
    for (char& c : s) {
        if (c == ',')
            c = '.';
    }
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < s.size() && digit(s[i]))
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && digit(s[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        std::size_t exponentDigits = 0;
        while (i < s.size() && digit(s[i]))
            ++i, ++exponentDigits;
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (i != s.size())
        return std::nullopt;
    // from_chars takes no leading '+'.
    const std::size_t start = s[0] == '+' ? 1 : 0;
    double value = 0;
    const auto [end, error] = std::from_chars(s.data() + start, s.data() + s.size(), value);
    if (error != std::errc() || end != s.data() + s.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<double> read = merivo::readDecimal(text);
    const std::optional<double> wanted = expected(text);
    const bool same = read.has_value() == wanted.has_value() && (!read || *read == *wanted);
    if (!same) {
        std::fprintf(stderr, "'%s': read %s %.17g, expected %s %.17g\n", text.toStdString().c_str(),
                     read ? "" : "nothing", read.value_or(0), wanted ? "" : "nothing", wanted.value_or(0));
        std::abort();
    }
    return 0;
}
