/*
 * Turns a JsonValue tree into output in two independent ways: as compact UTF-8 text, or as the
 * equivalent Qt JSON value. Both walk the tree recursively, choosing a branch by the type the
 * variant holds, and both turn a number that is not finite into null. The text path appends
 * everything to one string handed down through the recursion, so pieces must be added in output
 * order. Its number formatting is also offered on its own, as a QString.
 */
#include "json_value.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace merivo {

namespace {

// The text is built in a std::string: appending single bytes to it is far cheaper than to a
// QByteArray, and the stored state of a busy contractor runs to tens of megabytes.
void appendShortestDecimal(std::string& out, double value) {
    // The longest shortest-form double, such as "-1.7976931348623157e+308", takes 24 characters,
    // so neither conversion below can run out of room and their error codes need no check.
    char buffer[32];
    // Written as a negated "less than" so that NaN, which compares false with everything, takes
    // this branch too, as does infinity; the digit layout below works only on finite values.
    if (!(std::fabs(value) < 1e21)) {
        // From 10^21 on the exponent form ("1e+21"): the plain one would be a wall of zeros.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        out.append(buffer, static_cast<std::size_t>(result.ptr - buffer));
        return;
    }
    // Below it plain decimal notation (100000 is "100000.0", never "1e+05"), with the fewest
    // significant digits that read back as the same double, laid out from the scientific form.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const char* p = buffer;
    const char* const end = result.ptr;
    if (*p == '-')
        out.push_back(*p++);
    // For 1234.5 the scientific form is "1.2345e+03": the loop gathers "12345" and the exponent is
    // 3.
    const char* const e = std::find(p, end, 'e');
    std::string digits;
    for (const char* d = p; d != e; ++d) {
        if (*d != '.')
            digits.push_back(*d);
    }
    int exponent = 0;
    // std::from_chars accepts a leading minus but not a plus, so a plus is stepped over; otherwise
    // the exponent would stay 0.
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
    // 0.00125 is "1.25e-03": "0.", then 3 - 1 = 2 zeros, then "125".
    if (exponent < 0) {
        out.append("0.", 2);
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out.append(digits);
        return;
    }
    // The number of digits before the point: 4 for 1234.5, which splits "12345" into "1234" and
    // "5". Zero arrives as "0e+00" and leaves as "0.0".
    const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= whole) {
        out.append(digits);
        out.append(whole - digits.size(), '0');
        out.append(".0", 2); // the stored form marks whole numbers with ".0" (25 is "25.0")
    } else {
        out.append(digits, 0, whole);
        out.push_back('.');
        out.append(digits, whole);
    }
}

// Expects a unit below 0x80, since it is narrowed to a single byte. '/' and 0x7F go out unescaped.
void appendEscapedAscii(std::string& out, char16_t c) {
    static const char hex[] = "0123456789abcdef";
    switch (c) {
    case u'"':
        out.append("\\\"", 2);
        return;
    case u'\\':
        out.append("\\\\", 2);
        return;
    case u'\n':
        out.append("\\n", 2);
        return;
    case u'\r':
        out.append("\\r", 2);
        return;
    case u'\t':
        out.append("\\t", 2);
        return;
    case u'\b':
        out.append("\\b", 2);
        return;
    case u'\f':
        out.append("\\f", 2);
        return;
    default:
        if (c < 0x20) {
            const char escape[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xf]};
            out.append(escape, sizeof escape);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
}

// Expects a code of 0x80 or more: a smaller one would come out as an overlong two-byte form, which
// is not valid UTF-8. Each branch writes all bytes but the last, which has the same form in every
// length. U+20AC gives E2, then 82, then the shared last byte AC.
void appendCodePoint(std::string& out, char32_t code) {
    if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    }
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
}

// A JSON string in UTF-8. A lone surrogate (text that is not valid UTF-16) becomes U+FFFD, so the
// stored text is always valid UTF-8.
void appendString(std::string& out, const QString& text) {
    out.push_back('"');
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* const end = p + text.size();
    for (; p != end; ++p) {
        const char16_t c = *p;
        if (c < 0x80) {
            appendEscapedAscii(out, c);
        } else if (QChar::isHighSurrogate(c) && p + 1 != end && QChar::isLowSurrogate(p[1])) {
            appendCodePoint(out, QChar::surrogateToUcs4(c, p[1]));
            // The low half of the pair is already written; without this step the loop would meet
            // it again and add a U+FFFD.
            ++p;
        } else if (QChar::isSurrogate(c)) {
            appendCodePoint(out, 0xFFFD);
        } else {
            appendCodePoint(out, c);
        }
    }
    out.push_back('"');
}

// Calls itself for nested values, so stack use grows with the depth of the tree.
void append(std::string& out, const JsonValue& value) {
    std::visit(
        [&out](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>) {
                out.append("null", 4);
            } else if constexpr (std::is_same_v<T, bool>) {
                out.append(v ? "true" : "false");
            } else if constexpr (std::is_same_v<T, double>) {
                // JSON has no notation for NaN or infinity.
                if (std::isfinite(v))
                    appendShortestDecimal(out, v);
                else
                    out.append("null", 4);
            } else if constexpr (std::is_same_v<T, QString>) {
                appendString(out, v);
            } else if constexpr (std::is_same_v<T, JsonArray>) {
                out.push_back('[');
                for (std::size_t i = 0; i < v.size(); ++i) {
                    if (i > 0)
                        out.push_back(',');
                    append(out, v[i]);
                }
                out.push_back(']');
            } else {
                out.push_back('{');
                // Members keep the order they were added in, and a repeated key would be written
                // twice.
                for (std::size_t i = 0; i < v.size(); ++i) {
                    if (i > 0)
                        out.push_back(',');
                    // Keys are the records' own ASCII identifiers: nothing to escape.
                    out.push_back('"');
                    out.append(v[i].key);
                    out.append("\":", 2);
                    append(out, v[i].value);
                }
                out.push_back('}');
            }
        },
        value.variant());
}

} // namespace

QByteArray writeJson(const JsonValue& value) {
    std::string out;
    append(out, value);
    return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

QJsonValue toQJsonValue(const JsonValue& value) {
    return std::visit(
        [](const auto& v) -> QJsonValue {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>) {
                return QJsonValue(QJsonValue::Null);
            } else if constexpr (std::is_same_v<T, bool>) {
                return QJsonValue(v);
            } else if constexpr (std::is_same_v<T, double>) {
                return std::isfinite(v) ? QJsonValue(v) : QJsonValue(QJsonValue::Null);
            } else if constexpr (std::is_same_v<T, QString>) {
                return QJsonValue(v);
            } else if constexpr (std::is_same_v<T, JsonArray>) {
                QJsonArray array;
                for (const JsonValue& element : v)
                    array.append(toQJsonValue(element));
                return array;
            } else {
                // Unlike the written text, a QJsonObject keeps its own key order, and inserting a
                // key again replaces the earlier value.
                QJsonObject object;
                for (const JsonMember& member : v)
                    object.insert(QString::fromLatin1(member.key), toQJsonValue(member.value));
                return object;
            }
        },
        value.variant());
}

// There is no finiteness check here, unlike in the JSON output: NaN and infinity come out as the
// words std::to_chars gives them, not as "null".
QString shortestDecimal(double value) {
    std::string text;
    appendShortestDecimal(text, value);
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace merivo
