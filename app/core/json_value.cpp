#include "json_value.h"

#include <QJsonArray>
#include <QJsonObject>

#include <charconv>
#include <cmath>

namespace merivo {

namespace {

void appendShortestDecimal(QByteArray& out, double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    const qsizetype length = result.ptr - buffer;
    out.append(buffer, length);
    // to_chars gives "25" for 25.0; the stored form marks whole numbers with ".0". Exponent forms
    // ("1e+21") are already unambiguous and must stay valid JSON, so they are left alone.
    bool onlyDigits = true;
    for (qsizetype i = 0; i < length; ++i) {
        if (buffer[i] != '-' && (buffer[i] < '0' || buffer[i] > '9')) {
            onlyDigits = false;
            break;
        }
    }
    if (onlyDigits)
        out.append(".0", 2);
}

void appendString(QByteArray& out, const QString& text) {
    static const char hex[] = "0123456789abcdef";
    out.append('"');
    const QByteArray utf8 = text.toUtf8();
    for (char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out.append("\\\"", 2);
            break;
        case '\\':
            out.append("\\\\", 2);
            break;
        case '\n':
            out.append("\\n", 2);
            break;
        case '\r':
            out.append("\\r", 2);
            break;
        case '\t':
            out.append("\\t", 2);
            break;
        case '\b':
            out.append("\\b", 2);
            break;
        case '\f':
            out.append("\\f", 2);
            break;
        default:
            if (byte < 0x20) {
                const char escape[] = {'\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 0xf]};
                out.append(escape, sizeof escape);
            } else {
                out.append(c);
            }
        }
    }
    out.append('"');
}

void append(QByteArray& out, const JsonValue& value) {
    std::visit(
        [&out](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>) {
                out.append("null", 4);
            } else if constexpr (std::is_same_v<T, bool>) {
                out.append(v ? "true" : "false");
            } else if constexpr (std::is_same_v<T, double>) {
                if (std::isfinite(v))
                    appendShortestDecimal(out, v);
                else
                    out.append("null", 4);
            } else if constexpr (std::is_same_v<T, QString>) {
                appendString(out, v);
            } else if constexpr (std::is_same_v<T, JsonArray>) {
                out.append('[');
                for (std::size_t i = 0; i < v.size(); ++i) {
                    if (i > 0)
                        out.append(',');
                    append(out, v[i]);
                }
                out.append(']');
            } else {
                out.append('{');
                for (std::size_t i = 0; i < v.size(); ++i) {
                    if (i > 0)
                        out.append(',');
                    appendString(out, QString::fromLatin1(v[i].key));
                    out.append(':');
                    append(out, v[i].value);
                }
                out.append('}');
            }
        },
        value.variant());
}

} // namespace

QByteArray writeJson(const JsonValue& value) {
    QByteArray out;
    append(out, value);
    return out;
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
                QJsonObject object;
                for (const JsonMember& member : v)
                    object.insert(QString::fromLatin1(member.key), toQJsonValue(member.value));
                return object;
            }
        },
        value.variant());
}

QString shortestDecimal(double value) {
    QByteArray text;
    appendShortestDecimal(text, value);
    return QString::fromLatin1(text);
}

} // namespace merivo
