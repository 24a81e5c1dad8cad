#pragma once

#include "json_value.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace merivo {

namespace json {
class Reader;
}

// One entry of the user's price list.
struct PriceItem {
    QString name;
    QString type = QStringLiteral("Materijal");
    QString unit = QStringLiteral("kom");
    double quantity = 1; // the quantity an offer item made from this entry gets
    double price = 0;
    QString currency = QStringLiteral("EUR");
    // The entry's key in the store (see row_ids.h), kept through editing and reordering; not part
    // of the JSON form. Empty for an entry never given one.
    QString id;

    JsonObject toJson() const;
    static PriceItem fromJson(const QJsonObject& object);
    // Straight from the text being read, for reading the stored state fast (json_records.h).
    static PriceItem fromJson(json::Reader& reader);
};

using PriceList = QList<PriceItem>;

} // namespace merivo
