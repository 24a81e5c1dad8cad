#pragma once

#include "errors.h"
#include "json_reader.h"
#include "json_sources.h"
#include "json_value.h"

#include <QJsonObject>

#include <cstdint>
#include <string_view>
#include <vector>

namespace merivo::json {

// A record's stored form. A record describes its fields once, as a callable that calls
// `field(key, rule)` for every stored field in a fixed order (rules from json_fields.h, each
// knowing how to read and to write its value). The two readers and the writer below walk that
// description, so the keys, their order and each value's form are written down in one place.

// From an object Qt has parsed: each key is looked up in the record's order, so of several wrong
// fields the first in that order is the one named. Of a key given twice the last one counts.
template <typename Record> class KeyedFields {
public:
    KeyedFields(const QJsonObject& object, Record& record)
        : m_object(object)
        , m_record(record) {}

    template <typename Rule> void operator()(std::string_view key, const Rule& rule) {
        const QJsonValue found = m_object.value(QLatin1StringView(key.data(), static_cast<qsizetype>(key.size())));
        if (found.isUndefined())
            return; // a missing key leaves the default
        ParsedValue value(found);
        rule.read(value, key, m_record);
    }

private:
    const QJsonObject& m_object;
    Record& m_record;
};

template <typename Record, typename Describe> Record readRecord(const QJsonObject& object, const Describe& describe) {
    Record record;
    KeyedFields<Record> fields(object, record);
    describe(fields);
    return record;
}

// The keys of a record's fields, in the order the record describes them.
template <typename Record, typename Describe> const std::vector<std::string_view>& fieldKeys(const Describe& describe) {
    static const std::vector<std::string_view> keys = [&describe] {
        std::vector<std::string_view> collected;
        auto collect = [&collected](std::string_view key, const auto&) { collected.push_back(key); };
        describe(collect);
        return collected;
    }();
    return keys;
}

// Applies the rule of one field, found by its place in the description.
template <typename Record> class StreamedField {
public:
    StreamedField(Reader& reader, Record& record, std::size_t index)
        : m_reader(reader)
        , m_record(record)
        , m_index(index) {}

    template <typename Rule> void operator()(std::string_view key, const Rule& rule) {
        if (m_next++ != m_index)
            return;
        StreamedValue value(m_reader);
        rule.read(value, key, m_record);
    }

private:
    Reader& m_reader;
    Record& m_record;
    std::size_t m_index;
    std::size_t m_next = 0;
};

// Straight from the text, member by member in the text's order: the rule of the field whose key
// matches reads the value, and unknown keys are skipped. Which wrong field is named may then differ
// from the keyed reading, and a key given twice is refused as a type error: stored state is
// written with each key once, and for anything else the keyed reading decides (see
// decodeStoredState).
template <typename Record, typename Describe> Record readRecord(Reader& reader, const Describe& describe) {
    const std::vector<std::string_view>& keys = fieldKeys<Record>(describe);
    Q_ASSERT(keys.size() <= 64); // one bit each in `seen`
    const Kind kind = reader.peek();
    if (kind != Kind::object)
        throw JsonTypeError(QStringLiteral("a record is not a JSON object"));
    Record record;
    std::uint64_t seen = 0;
    // Stored records have their keys in the described order, so the search starts after the last
    // key found and usually ends at once.
    std::size_t expected = 0;
    reader.readObject([&](std::string_view key) {
        std::size_t index = expected;
        for (std::size_t tried = 0; tried < keys.size(); ++tried, ++index) {
            if (index == keys.size())
                index = 0;
            if (keys[index] != key)
                continue;
            const std::uint64_t bit = std::uint64_t{1} << index;
            if (seen & bit)
                throw JsonTypeError(QStringLiteral("\"%1\" is given more than once")
                                        .arg(QLatin1StringView(key.data(), static_cast<qsizetype>(key.size()))));
            seen |= bit;
            expected = index + 1;
            StreamedField<Record> field(reader, record, index);
            describe(field);
            return;
        }
    });
    return record;
}

// The stored form: every described field, in the described order.
template <typename Record, typename Describe> JsonObject writeRecord(const Record& record, const Describe& describe) {
    JsonObject object;
    object.reserve(fieldKeys<Record>(describe).size());
    auto write = [&object, &record](const char* key, const auto& rule) { object.push_back({key, rule.write(record)}); };
    describe(write);
    return object;
}

// A deep copy that shares nothing with `record`, made by writing its stored form and reading it
// back: a copy holds exactly what storing and loading the record would give.
template <typename Record, typename Describe> Record copyRecord(const Record& record, const Describe& describe) {
    return readRecord<Record>(toQJsonValue(JsonValue(writeRecord(record, describe))).toObject(), describe);
}

} // namespace merivo::json
