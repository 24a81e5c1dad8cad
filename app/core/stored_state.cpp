#include "stored_state.h"

#include "errors.h"
#include "json_reader.h"
#include "json_sources.h"
#include "json_value.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace merivo {

namespace {

QString compactText(const QJsonValue& value) {
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    // A lone scalar: wrap it so the text is the element exactly as JSON writes it.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

// Parses a stored value that must be a JSON array or object; sets the whole text aside otherwise.
std::optional<QJsonDocument> parseWhole(const QString& key, const QString& text, bool wantArray,
                                        QList<UnreadableEntry>& unreadable) {
    QJsonParseError error;
    const QJsonDocument document = json::parseDocumentWithQt(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        unreadable.append({key, text, QStringLiteral("not valid JSON: ") + error.errorString()});
        return std::nullopt;
    }
    if (wantArray ? !document.isArray() : !document.isObject()) {
        unreadable.append(
            {key, text, wantArray ? QStringLiteral("not a JSON array") : QStringLiteral("not a JSON object")});
        return std::nullopt;
    }
    return document;
}

// One element of a stored array, read the keyed way: it becomes a record or is set aside.
template <typename Record, typename Add>
void decodeElement(const QString& key, const QJsonValue& element, QList<UnreadableEntry>& unreadable, Add& add) {
    if (!element.isObject()) {
        unreadable.append({key, compactText(element), QStringLiteral("an element is not a JSON object")});
        return;
    }
    try {
        add(Record::fromJson(element.toObject()));
    } catch (const JsonTypeError& error) {
        unreadable.append({key, compactText(element), error.message()});
    }
}

// A stored array read straight from its text, element by element. An element that is not a
// plain record is handed to the keyed reading, which decides what becomes of it and why; one that
// holds a number no double can take (1e400) is set aside as it stands, and only it. Raises
// json::SyntaxError when the text is not a JSON array the reader takes.
template <typename Record, typename Add>
void streamElements(const QString& key, const QByteArray& text, QList<UnreadableEntry>& unreadable, Add& add) {
    json::Reader reader(text);
    reader.readArray([&] {
        const json::Reader::Mark start = reader.mark();
        QString reason;
        try {
            add(Record::fromJson(reader));
            return;
        } catch (const JsonTypeError& error) {
            reason = error.message();
        } catch (const json::NumberOutOfRange&) {
            reason = QStringLiteral("a number out of range");
        }
        reader.rewind(start);
        reader.skipValueWithNumbersOutOfRange();
        const QByteArrayView element = reader.textSince(start);
        QJsonValue parsed;
        try {
            parsed = json::parseValueWithQt(element);
        } catch (const json::SyntaxError&) {
            unreadable.append({key, QString::fromUtf8(element).trimmed(), reason});
            return;
        }
        decodeElement<Record>(key, parsed, unreadable, add);
    });
    reader.finish();
}

// Reads a stored array into `records`. Only when the fast reading refuses the text does Qt parse
// it whole, so a damaged text is set aside with Qt's own description of the damage.
template <typename Record, typename List, typename Add>
void decodeArray(const QString& key, const QString& text, List& records, QList<UnreadableEntry>& unreadable, Add add) {
    const qsizetype recordsBefore = records.size();
    const qsizetype unreadableBefore = unreadable.size();
    try {
        streamElements<Record>(key, text.toUtf8(), unreadable, add);
        return;
    } catch (const json::SyntaxError&) {
        records.resize(recordsBefore);
        unreadable.resize(unreadableBefore);
    }
    if (const auto document = parseWhole(key, text, true, unreadable)) {
        for (const QJsonValue& element : document->array())
            decodeElement<Record>(key, element, unreadable, add);
    }
}

// One record's own text, read fast; refused texts go the keyed way, which gives the reason.
template <typename Record>
std::optional<Record> decodeRecord(const QString& key, const QByteArray& text, QList<UnreadableEntry>& unreadable) {
    try {
        json::Reader reader(text);
        Record record = Record::fromJson(reader);
        reader.finish();
        return record;
    } catch (const json::NumberOutOfRange&) {
        // As in a stored array: the record is kept aside as it stands.
        unreadable.append({key, QString::fromUtf8(text), QStringLiteral("a number out of range")});
        return std::nullopt;
    } catch (const json::SyntaxError&) {
    } catch (const JsonTypeError&) {
    }
    std::optional<Record> record;
    const auto add = [&record](Record read) { record = std::move(read); };
    QJsonParseError error;
    const QJsonDocument document = json::parseDocumentWithQt(text, &error);
    if (error.error != QJsonParseError::NoError)
        unreadable.append({key, QString::fromUtf8(text), QStringLiteral("not valid JSON: ") + error.errorString()});
    else if (document.isArray())
        unreadable.append({key, QString::fromUtf8(text), QStringLiteral("an element is not a JSON object")});
    else
        decodeElement<Record>(key, QJsonValue(document.object()), unreadable, add);
    return record;
}

std::optional<CompanySettings> decodeSettings(const QString& text, QList<UnreadableEntry>& unreadable) {
    try {
        const QByteArray utf8 = text.toUtf8(); // the reader only looks at it: it must outlive the reader
        json::Reader reader(utf8);
        CompanySettings settings = CompanySettings::fromJson(reader);
        reader.finish();
        return settings;
    } catch (const json::SyntaxError&) {
    } catch (const JsonTypeError&) {
    }
    // Refused by the fast reading: the keyed reading decides, and gives the reason.
    if (const auto document = parseWhole(settingsKey(), text, false, unreadable)) {
        try {
            return CompanySettings::fromJson(document->object());
        } catch (const JsonTypeError& error) {
            unreadable.append({settingsKey(), text, error.message()});
        }
    }
    return std::nullopt;
}

template <typename Container> QByteArray arrayText(const Container& records) {
    JsonArray array;
    array.reserve(static_cast<std::size_t>(records.size()));
    for (const auto& record : records) {
        if constexpr (std::is_same_v<std::decay_t<decltype(record)>, OfferPtr>)
            array.emplace_back(record->toJson());
        else
            array.emplace_back(record.toJson());
    }
    return writeJson(JsonValue(std::move(array)));
}

} // namespace

DecodedState decodeStoredState(const StoredTexts& texts) {
    DecodedState state;
    if (texts.offers) {
        decodeArray<Offer>(offersKey(), *texts.offers, state.offers, state.unreadable, [&state](Offer offer) {
            state.offers.append(std::make_shared<const Offer>(std::move(offer)));
        });
    }
    if (texts.settings)
        state.settings = decodeSettings(*texts.settings, state.unreadable);
    if (texts.prices) {
        decodeArray<PriceItem>(pricesKey(), *texts.prices, state.prices, state.unreadable,
                               [&state](PriceItem entry) { state.prices.append(std::move(entry)); });
    }
    return state;
}

std::optional<Offer> decodeStoredOffer(const QByteArray& text, QList<UnreadableEntry>& unreadable) {
    return decodeRecord<Offer>(offersKey(), text, unreadable);
}

std::optional<PriceItem> decodeStoredPrice(const QByteArray& text, QList<UnreadableEntry>& unreadable) {
    return decodeRecord<PriceItem>(pricesKey(), text, unreadable);
}

std::optional<CompanySettings> decodeStoredSettings(const QByteArray& text, QList<UnreadableEntry>& unreadable) {
    return decodeSettings(QString::fromUtf8(text), unreadable);
}

QByteArray recordText(const Offer& offer) {
    return writeJson(JsonValue(offer.toJson()));
}

QByteArray recordText(const PriceItem& entry) {
    return writeJson(JsonValue(entry.toJson()));
}

QByteArray recordText(const CompanySettings& settings) {
    return writeJson(JsonValue(settings.toJson()));
}

EncodedState encodeState(const OfferList& offers, const CompanySettings& settings, const PriceList& prices) {
    return {arrayText(offers), writeJson(JsonValue(settings.toJson())), arrayText(prices)};
}

} // namespace merivo
