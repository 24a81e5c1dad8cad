#pragma once

#include "json_value.h"

#include <QJsonObject>
#include <QString>

namespace merivo {

namespace json {
class Reader;
}

// One line item of an offer. The line amount is quantity x unitPrice, in the offer's currency.
struct OfferItem {
    QString description;
    QString type = QStringLiteral("Materijal");
    double quantity = 0;
    QString unit = QStringLiteral("kom");
    double unitPrice = 0;
    QString currency = QStringLiteral("EUR"); // the currency the item was entered in; never converted

    double lineAmount() const { return quantity * unitPrice; }

    JsonObject toJson() const;
    static OfferItem fromJson(const QJsonObject& object);
    // Straight from the text being read, for reading the stored state fast (json_records.h).
    static OfferItem fromJson(json::Reader& reader);
};

} // namespace merivo
