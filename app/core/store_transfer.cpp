/*
 * Moves the whole stored state out to one JSON text and back in. exportState decodes and rewrites
 * the stored records, first turning the earlier layout into the same record form, and collects
 * what it could not read. readExportedState checks such a text and yields either a decoded state
 * or the reason for refusing it. replacementChanges then turns that state into a change set
 * against the records stored now; it only builds the set and writes nothing itself. Export
 * therefore tolerates damaged entries, while import refuses the whole text for one.
 */
#include "store_transfer.h"

#include "json_sources.h"
#include "nul_text.h"
#include "offer_rows.h"
#include "row_ids.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace merivo {

namespace {

// The earlier layout read as records, so both layouts export the same way.
platform::StoredRecords recordsOf(const platform::LegacyTexts& legacy, QList<UnreadableEntry>& leftOut) {
    const DecodedState decoded = decodeStoredState({legacy.offers, legacy.settings, legacy.prices});
    leftOut.append(decoded.unreadable);
    platform::StoredRecords records;
    // The rows get empty keys, as the export reads only their JSON. The position is the number of
    // rows so far: 0, 1, 2 and so on, in list order.
    for (const OfferPtr& offer : decoded.offers)
        records.offers.append(offerRow(QString(), records.offers.size(), 0, *offer));
    if (decoded.settings)
        records.settings = recordText(*decoded.settings);
    for (const PriceItem& entry : decoded.prices)
        records.prices.append({QString(), recordText(entry)});
    return records;
}

// The first record of the file with a NUL character in a text, named with the field; nothing when
// there is none.
std::optional<QString> recordWithNul(const QJsonObject& object, const QString& offers, const QString& prices,
                                     const QString& settings) {
    // A value that is not an array gives an empty list here, so the loop is skipped;
    // readExportedState has already checked the types before calling.
    const QJsonArray offerList = object.value(offers).toArray();
    for (qsizetype i = 0; i < offerList.size(); ++i) {
        if (const auto field = fieldWithNul(offerList.at(i))) {
            const QJsonValue number = offerList.at(i).toObject().value(QStringLiteral("number"));
            // An offer is named by its own number only when that is a text free of NUL itself;
            // otherwise by its place counted from 1, such as "offer 3 of 12".
            const QString which = number.isString() && !number.toString().contains(QChar(u'\0'))
                                      ? QStringLiteral("offer %1").arg(number.toString())
                                      : QStringLiteral("offer %1 of %2").arg(i + 1).arg(offerList.size());
            // Both values go into one arg call, so a "%2" inside an offer's number is not taken
            // for a placeholder.
            return QStringLiteral("%1: the field %2 holds a NUL character").arg(which, *field);
        }
    }
    const QJsonArray priceList = object.value(prices).toArray();
    for (qsizetype i = 0; i < priceList.size(); ++i) {
        if (const auto field = fieldWithNul(priceList.at(i)))
            return QStringLiteral("price entry %1 of %2: the field %3 holds a NUL character")
                .arg(i + 1)
                .arg(priceList.size())
                .arg(*field);
    }
    if (const auto field = fieldWithNul(object.value(settings)))
        return QStringLiteral("the settings: the field %1 holds a NUL character").arg(*field);
    return std::nullopt;
}

} // namespace

ExportedState exportState(const platform::StoredRecords& stored) {
    ExportedState exported;
    // When the earlier layout is present, it alone is exported and the other records in `stored`
    // are ignored. Entries lost in its conversion are already in `leftOut` before the loops below
    // add theirs.
    const platform::StoredRecords records = stored.legacy ? recordsOf(*stored.legacy, exported.leftOut) : stored;
    // Every record is read and written again in its JSON form: what an import reads back is then
    // written the same way, and a damaged row cannot make the whole file unreadable.
    QList<QByteArray> offers;
    for (const platform::OfferRow& row : records.offers) {
        if (const std::optional<Offer> offer = decodeStoredOffer(row.json, exported.leftOut))
            offers.append(recordText(*offer));
    }
    QList<QByteArray> prices;
    for (const platform::PriceRow& row : records.prices) {
        if (const std::optional<PriceItem> entry = decodeStoredPrice(row.json, exported.leftOut))
            prices.append(recordText(*entry));
    }
    std::optional<CompanySettings> settings;
    if (records.settings)
        settings = decodeStoredSettings(*records.settings, exported.leftOut);
    // Joined by hand from texts that are already JSON. The three keys must equal offersKey(),
    // settingsKey() and pricesKey(), which the import looks up. Missing or unreadable settings
    // still give an object, because the import refuses a text without one.
    exported.text = "{\"merivo_offers\":[" + offers.join(',') +
                    "],\"merivo_settings\":" + recordText(settings.value_or(CompanySettings{})) +
                    ",\"merivo_prices\":[" + prices.join(',') + "]}";
    return exported;
}

// The checks run from the outside in: syntax, the three keys, their types, NUL characters, then
// the records themselves. The first failure returns its reason, so later steps can rely on the
// earlier ones.
std::variant<ImportedState, QString> readExportedState(const QByteArray& text) {
    QJsonParseError error;
    const QJsonDocument document = json::parseDocumentWithQt(text, &error);
    if (error.error != QJsonParseError::NoError)
        return QStringLiteral("not valid JSON: ") + error.errorString();
    if (!document.isObject())
        return QStringLiteral("not a JSON object");
    const QJsonObject object = document.object();
    for (const QString& key : {offersKey(), settingsKey(), pricesKey()}) {
        if (!object.contains(key))
            return QStringLiteral("the key %1 is missing").arg(key);
    }
    if (!object.value(offersKey()).isArray() || !object.value(pricesKey()).isArray())
        return QStringLiteral("%1 and %2 must be arrays").arg(offersKey(), pricesKey());
    if (!object.value(settingsKey()).isObject())
        return QStringLiteral("%1 must be an object").arg(settingsKey());
    // Done on the parsed values, before decoding, so the refusal can name the record and the
    // field.
    if (const auto refusal = recordWithNul(object, offersKey(), pricesKey(), settingsKey()))
        return *refusal;

    // Read by the same rules as the stored values; one record that cannot be read refuses all.
    const auto compact = [](const QJsonValue& value) {
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    };
    // The values are written out as separate texts because decodeStoredState takes the state as
    // three texts, the same form recordsOf passes for the earlier layout.
    const DecodedState decoded = decodeStoredState(
        {QString::fromUtf8(compact(object.value(offersKey()))),
         QString::fromUtf8(QJsonDocument(object.value(settingsKey()).toObject()).toJson(QJsonDocument::Compact)),
         QString::fromUtf8(compact(object.value(pricesKey())))});
    if (!decoded.unreadable.isEmpty()) {
        // Only the first unreadable record is reported, with at most 80 characters of its text to
        // keep the message short.
        const UnreadableEntry& first = decoded.unreadable.first();
        return QStringLiteral("a record in %1 cannot be read (%2): %3")
            .arg(first.key, first.reason, first.text.left(80));
    }
    return ImportedState{decoded.offers, decoded.settings.value_or(CompanySettings{}), decoded.prices};
}

// Offers are replaced by deleting the listed ones and adding the imported ones under new keys, so
// no deletion can hit an offer just brought in, even when the same offer is in both.
platform::StoreChanges replacementChanges(const platform::StoredRecords& current, const ImportedState& imported) {
    platform::StoreChanges changes;
    for (const platform::OfferRow& row : current.offers)
        changes.deletedOffers.append(row.id);
    for (qsizetype i = 0; i < imported.offers.size(); ++i)
        changes.offers.append(offerRow(newRowId(), i, 0, *imported.offers[i]));
    // The whole list replaces the stored one: every entry comes in as a new one.
    changes.prices.emplace();
    for (const PriceItem& entry : imported.prices)
        changes.prices->append({newRowId(), recordText(entry)});
    changes.settings = recordText(imported.settings);
    // True exactly when `current` still carries the earlier layout.
    changes.completesMigration = current.legacy.has_value();
    changes.keepsNumbers = true;
    return changes;
}

} // namespace merivo
