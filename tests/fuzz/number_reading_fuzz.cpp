// The number reader against a plain restatement of what it takes: after commas become points and
// blanks around are dropped, an optional sign, ASCII digits with at most one point (at least one
// digit), an optional exponent; the value is the correctly rounded double, and a value out of a
// double's range (1e999, and 1e-400, which would vanish to zero) is unreadable.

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

std::optional<double> expected(const QString& input) {
    QString text = input;
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    text = text.trimmed();
    for (const QChar c : text) {
        if (c.unicode() > 0x7f)
            return std::nullopt;
    }
    const std::string s = text.toStdString();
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
