#pragma once

#include "item_vocabulary.h"
#include "json_reader.h"
#include "json_value.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cmath>
#include <string_view>
#include <utility>

namespace merivo::json {

// The rules of one field of a stored record, written once for both places a record is read from
// (json_sources.h). A null leaves the record's default, as a missing key does; a value of another
// JSON type raises JsonTypeError naming the key.

[[noreturn]] void wrongType(std::string_view key, Kind kind, const char* expected);

// A number in its textual form: whole numbers without a point, others in their shortest form.
QString numberAsText(double number);

template <typename Value> void readText(Value& value, std::string_view key, QString& target) {
    const Kind kind = value.kind();
    if (kind == Kind::null)
        return;
    if (kind != Kind::string)
        wrongType(key, kind, "string");
    target = value.string();
}

template <typename Value> void readNumber(Value& value, std::string_view key, double& target) {
    const Kind kind = value.kind();
    if (kind == Kind::null)
        return;
    if (kind != Kind::number)
        wrongType(key, kind, "number");
    const double number = value.number();
    // A number too large for a double must not enter the working state: nothing could store it.
    if (!std::isfinite(number))
        wrongType(key, kind, "finite number");
    target = number;
}

// Marks only for exactly "BAM"; everything else, of any type, is euro. Never fails.
template <typename Value> void readCurrency(Value& value, QString& target) {
    const bool bam = value.kind() == Kind::string && value.string() == currencyBam();
    target = bam ? currencyBam() : currencyEur();
}

// On only for the JSON literal true. Never fails.
template <typename Value> void readFlag(Value& value, bool& target) {
    target = value.kind() == Kind::boolean && value.boolean();
}

// Any JSON value as text: strings as they are, other values in their textual form.
template <typename Value> QString asText(Value& value) {
    switch (value.kind()) {
    case Kind::string:
        return value.string();
    case Kind::boolean:
        return value.boolean() ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::number:
        return numberAsText(value.number());
    case Kind::array:
    case Kind::object:
        return value.compactText();
    case Kind::null:
        break;
    }
    return QStringLiteral("null");
}

// An array of records: every element must be an object.
template <typename Record, typename Value> void readRecords(Value& value, std::string_view key, QList<Record>& target) {
    const Kind kind = value.kind();
    if (kind == Kind::null)
        return;
    if (kind != Kind::array)
        wrongType(key, kind, "array");
    value.elements([key, &target](Value& element) {
        const Kind elementKind = element.kind();
        if (elementKind != Kind::object)
            wrongType(key, elementKind, "object");
        target.append(element.template record<Record>());
    });
}

// An array of texts: elements of other types are taken as text (see asText).
template <typename Value> void readTexts(Value& value, std::string_view key, QStringList& target) {
    const Kind kind = value.kind();
    if (kind == Kind::null)
        return;
    if (kind != Kind::array)
        wrongType(key, kind, "array");
    value.elements([&target](Value& element) { target.append(asText(element)); });
}

// A field of a record: how its stored value is read (`read(value, key, record)`, by the rules above)
// and written (`write(record)`, its JsonValue). A record describes its fields once with these
// (json_records.h); reading, writing and copying all walk that one description.
template <typename Read, typename Write> struct FieldRule {
    Read read;
    Write write;
};
template <typename Read, typename Write> FieldRule<Read, Write> rule(Read read, Write write) {
    return {std::move(read), std::move(write)};
}

template <typename Record> auto text(QString Record::*member) {
    return rule([member](auto& value, std::string_view key, Record& record) { readText(value, key, record.*member); },
                [member](const Record& record) { return JsonValue(record.*member); });
}
template <typename Record> auto number(double Record::*member) {
    return rule([member](auto& value, std::string_view key, Record& record) { readNumber(value, key, record.*member); },
                [member](const Record& record) { return JsonValue(record.*member); });
}
template <typename Record> auto currency(QString Record::*member) {
    return rule([member](auto& value, std::string_view, Record& record) { readCurrency(value, record.*member); },
                [member](const Record& record) { return JsonValue(record.*member); });
}
template <typename Record> auto flag(bool Record::*member) {
    return rule([member](auto& value, std::string_view, Record& record) { readFlag(value, record.*member); },
                [member](const Record& record) { return JsonValue(record.*member); });
}
template <typename Record, typename Element> auto records(QList<Element> Record::*member) {
    return rule(
        [member](auto& value, std::string_view key, Record& record) { readRecords(value, key, record.*member); },
        [member](const Record& record) {
            JsonArray array;
            array.reserve(static_cast<std::size_t>((record.*member).size()));
            for (const Element& element : record.*member)
                array.emplace_back(element.toJson());
            return JsonValue(std::move(array));
        });
}
template <typename Record> auto texts(QStringList Record::*member) {
    return rule([member](auto& value, std::string_view key, Record& record) { readTexts(value, key, record.*member); },
                [member](const Record& record) {
                    JsonArray array;
                    array.reserve(static_cast<std::size_t>((record.*member).size()));
                    for (const QString& text : record.*member)
                        array.emplace_back(text);
                    return JsonValue(std::move(array));
                });
}

} // namespace merivo::json
