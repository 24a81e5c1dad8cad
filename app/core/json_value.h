#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <variant>
#include <vector>

namespace merivo {

class JsonValue;
struct JsonMember;

using JsonArray = std::vector<JsonValue>;
// A JSON object that keeps its keys in the order they were added: stored records are written
// with a fixed key order, which QJsonObject (a sorted map) cannot keep.
using JsonObject = std::vector<JsonMember>;

class JsonValue {
public:
    JsonValue();
    JsonValue(bool value);
    // A string literal would otherwise become `true` through the pointer-to-bool conversion.
    JsonValue(const char*) = delete;
    JsonValue(double value);
    JsonValue(QString value);
    JsonValue(JsonArray value);
    JsonValue(JsonObject value);

    const auto& variant() const { return m_value; }

private:
    std::variant<std::nullptr_t, bool, double, QString, JsonArray, JsonObject> m_value;
};

struct JsonMember {
    const char* key;
    JsonValue value;
};

// Defined once JsonMember is complete: each constructor may destroy the variant, and with it a
// JsonObject, which needs the member type's full definition.
inline JsonValue::JsonValue()
    : m_value(nullptr) {}
inline JsonValue::JsonValue(bool value)
    : m_value(value) {}
inline JsonValue::JsonValue(double value)
    : m_value(value) {}
inline JsonValue::JsonValue(QString value)
    : m_value(std::move(value)) {}
inline JsonValue::JsonValue(JsonArray value)
    : m_value(std::move(value)) {}
inline JsonValue::JsonValue(JsonObject value)
    : m_value(std::move(value)) {}

// Compact UTF-8 JSON text. Numbers are written by shortestDecimal (25 -> 25.0). A number that is not finite has no JSON
// form and is written as null, so the text is always valid JSON.
QByteArray writeJson(const JsonValue& value);

// The same value as Qt's JSON type, for reading it back (copies of records go this way).
QJsonValue toQJsonValue(const JsonValue& value);

// The shortest decimal text that reads back as `value`, with a point and at least one decimal
// for whole values (2 -> "2.0", 1.5 -> "1.5", 100000 -> "100000.0", 0.0001 -> "0.0001"); from
// 10^21 on the exponent form ("1e+21"). Used for stored numbers and for quantities shown on screen.
QString shortestDecimal(double value);

} // namespace merivo
