// Stored texts read two ways must agree. The program's own JSON reader takes exactly the texts
// Qt's QJsonDocument takes and reads the same values; and the stored state read by streaming
// (the fast path) keeps the same records and sets aside as many entries as reading each record
// from Qt's document does. Qt is given the texts as the program gives them to it
// (json::parseDocumentWithQt): on its own it drops a U+FEFF that starts a string, which the
// program keeps as the user's character.

#include "core/errors.h"
#include "core/json_sources.h"
#include "core/stored_state.h"
#include "json_readings.h"

#include <QJsonArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

using namespace merivo;

namespace {

struct Reading {
    std::vector<QByteArray> records; // each record written back as JSON
    qsizetype setAside = 0;
    bool operator==(const Reading&) const = default;
};

template <typename Record> void keepRecord(const QJsonValue& element, Reading& reading) {
    if (!element.isObject()) {
        ++reading.setAside;
        return;
    }
    try {
        reading.records.push_back(writeJson(JsonValue(Record::fromJson(element.toObject()).toJson())));
    } catch (const JsonTypeError&) {
        ++reading.setAside;
    }
}

// The keyed reading of a whole stored value through Qt's document, record by record.
// An array Qt refuses only for numbers no double can hold.
bool arrayWithNumbersOutOfRange(const QByteArray& text) {
    try {
        json::Reader reader(text);
        if (reader.peek() != json::Kind::array)
            return false;
        reader.skipValueWithNumbersOutOfRange();
        reader.finish();
        return true;
    } catch (const json::SyntaxError&) {
        return false;
    }
}

// Nothing when Qt refuses an array whole for that reason: the stored state then reads it by its own rule (a record
// with a number no double can hold is set aside alone), which Qt's document has no counterpart of.
template <typename Record> std::optional<Reading> readWithQtDocument(const QByteArray& text, bool array) {
    Reading reading;
    QJsonParseError error{};
    const QJsonDocument document = json::parseDocumentWithQt(text, &error);
    if (error.error != QJsonParseError::NoError && array && arrayWithNumbersOutOfRange(text))
        return std::nullopt;
    if (error.error != QJsonParseError::NoError || (array ? !document.isArray() : !document.isObject())) {
        reading.setAside = 1;
        return reading;
    }
    if (!array) {
        keepRecord<Record>(QJsonValue(document.object()), reading);
        return reading;
    }
    for (const QJsonValue& element : document.array())
        keepRecord<Record>(element, reading);
    return reading;
}

template <typename List> Reading readAsStored(const List& records, qsizetype setAside) {
    Reading reading;
    for (const auto& record : records) {
        if constexpr (std::is_same_v<std::decay_t<decltype(record)>, OfferPtr>)
            reading.records.push_back(writeJson(JsonValue(record->toJson())));
        else
            reading.records.push_back(writeJson(JsonValue(record.toJson())));
    }
    reading.setAside = setAside;
    return reading;
}

void require(bool same, const char* what, const std::string& qt, const std::string& fast) {
    if (same)
        return;
    std::fprintf(stderr, "%s differ\nQt:   %s\nfast: %s\n", what, qt.c_str(), fast.c_str());
    std::abort();
}

std::string describe(const Reading& reading) {
    std::string out = std::to_string(reading.setAside) + " set aside;";
    for (const QByteArray& record : reading.records)
        out += ' ' + record.toStdString();
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::string qt = test::readWithQt(bytes);
    const std::string fast = test::readFast(bytes);
    require(qt == fast, "JSON readings", qt, fast);

    // Stored texts are kept as text, so what reaches the readers is the input as UTF-8.
    const QString text = QString::fromUtf8(bytes);
    const QByteArray utf8 = text.toUtf8();
    const DecodedState state = decodeStoredState({text, text, text});
    const auto setAsideUnder = [&](const QString& key) {
        return std::count_if(state.unreadable.begin(), state.unreadable.end(),
                             [&](const UnreadableEntry& entry) { return entry.key == key; });
    };
    const Reading offers = readAsStored(state.offers, setAsideUnder(offersKey()));
    if (const auto offersByQt = readWithQtDocument<Offer>(utf8, true))
        require(offers == *offersByQt, "offers", describe(*offersByQt), describe(offers));
    const Reading prices = readAsStored(state.prices, setAsideUnder(pricesKey()));
    if (const auto pricesByQt = readWithQtDocument<PriceItem>(utf8, true))
        require(prices == *pricesByQt, "prices", describe(*pricesByQt), describe(prices));
    Reading settings;
    settings.setAside = setAsideUnder(settingsKey());
    if (state.settings)
        settings.records.push_back(writeJson(JsonValue(state.settings->toJson())));
    const Reading settingsByQt = *readWithQtDocument<CompanySettings>(utf8, false);
    require(settings == settingsByQt, "settings", describe(settingsByQt), describe(settings));
    return 0;
}
