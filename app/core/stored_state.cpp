#include "stored_state.h"

#include "errors.h"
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
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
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

template <typename Record, typename Add>
void decodeElements(const QString& key, const QJsonArray& array, QList<UnreadableEntry>& unreadable, Add add) {
    for (const QJsonValue& element : array) {
        if (!element.isObject()) {
            unreadable.append({key, compactText(element), QStringLiteral("an element is not a JSON object")});
            continue;
        }
        try {
            add(Record::fromJson(element.toObject()));
        } catch (const JsonTypeError& error) {
            unreadable.append({key, compactText(element), error.message()});
        }
    }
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
    state.prices = {};
    if (texts.offers) {
        if (const auto document = parseWhole(offersKey(), *texts.offers, true, state.unreadable)) {
            decodeElements<Offer>(offersKey(), document->array(), state.unreadable, [&state](Offer offer) {
                state.offers.append(std::make_shared<const Offer>(std::move(offer)));
            });
        }
    }
    if (texts.settings) {
        if (const auto document = parseWhole(settingsKey(), *texts.settings, false, state.unreadable)) {
            try {
                state.settings = CompanySettings::fromJson(document->object());
            } catch (const JsonTypeError& error) {
                state.unreadable.append({settingsKey(), *texts.settings, error.message()});
            }
        }
    }
    if (texts.prices) {
        if (const auto document = parseWhole(pricesKey(), *texts.prices, true, state.unreadable)) {
            decodeElements<PriceItem>(pricesKey(), document->array(), state.unreadable,
                                      [&state](PriceItem entry) { state.prices.append(std::move(entry)); });
        }
    }
    return state;
}

EncodedState encodeState(const OfferList& offers, const CompanySettings& settings, const PriceList& prices) {
    return {arrayText(offers), writeJson(JsonValue(settings.toJson())), arrayText(prices)};
}

} // namespace merivo
