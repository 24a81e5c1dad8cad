#pragma once

// The same JSON text read by Qt's QJsonDocument and by the program's own reader, each written in a
// form that tells every difference apart, so two readings can be compared: the reader tests and
// the differential fuzzer both use them. Qt is given the text as the program gives it to Qt
// (json::parseDocumentWithQt, which keeps a U+FEFF that starts a string).

#include "core/json_reader.h"
#include "core/json_sources.h"
#include "exact_forms.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>
#include <string>

namespace merivo::test {

// Values in a form that tells every difference apart: strings as their UTF-16 units, numbers in
// hexadecimal floating point (so -0 differs from 0), object members by key, the last of a key.
inline std::string objectForm(const std::map<std::string, std::string>& members) {
    std::string out = "{";
    for (const auto& [key, value] : members)
        out.append(key).append(1, ':').append(value).append(1, ',');
    return out + '}';
}

inline std::string form(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool() ? "true" : "false";
    case QJsonValue::Double:
        return numberForm(value.toDouble());
    case QJsonValue::String:
        return stringForm(value.toString());
    case QJsonValue::Array: {
        std::string out = "[";
        for (const QJsonValue& element : value.toArray())
            out += form(element) + ',';
        return out + ']';
    }
    case QJsonValue::Object: {
        std::map<std::string, std::string> members;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            members[it.key().toStdString()] = form(it.value());
        return objectForm(members);
    }
    default:
        return "null";
    }
}

inline std::string form(json::Reader& reader) {
    switch (reader.peek()) {
    case json::Kind::null:
        reader.readNull();
        return "null";
    case json::Kind::boolean:
        return reader.readBool() ? "true" : "false";
    case json::Kind::number:
        return numberForm(reader.readNumber());
    case json::Kind::string:
        return stringForm(reader.readString());
    case json::Kind::array: {
        std::string out = "[";
        reader.readArray([&] { out += form(reader) + ','; });
        return out + ']';
    }
    case json::Kind::object: {
        std::map<std::string, std::string> members;
        reader.readObject([&](std::string_view key) {
            const std::string name(key); // the key is valid only until the next one is read
            members[name] = form(reader);
        });
        return objectForm(members);
    }
    }
    return "?";
}

inline std::string readWithQt(const QByteArray& text) {
    QJsonParseError error;
    const QJsonDocument document = json::parseDocumentWithQt(text, &error);
    if (error.error != QJsonParseError::NoError)
        return "not JSON";
    return form(document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()));
}

// As the program reads stored texts: an array or an object, then nothing but blanks.
inline std::string readFast(const QByteArray& text) {
    try {
        json::Reader reader(text);
        const json::Kind kind = reader.peek();
        if (kind != json::Kind::array && kind != json::Kind::object)
            return "not JSON";
        std::string result = form(reader);
        reader.finish();
        return result;
    } catch (const json::SyntaxError&) {
        return "not JSON";
    }
}

} // namespace merivo::test
