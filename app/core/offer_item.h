#pragma once

#include "json_value.h"

#include <QJsonObject>
#include <QString>

namespace merivo {

namespace json {
class Reader;
}

// One line item of an offer. Its amount, quantity x unitPrice rounded to the cent in the offer's
// currency, is lineAmount (offer_totals.h).
struct OfferItem {
    QString description;
    QString type = QStringLiteral("Materijal");
    double quantity = 0;
    QString unit = QStringLiteral("kom");
    double unitPrice = 0;
    QString currency = QStringLiteral("EUR"); // the currency the item was entered in; never converted

    JsonObject toJson() const;
    static OfferItem fromJson(const QJsonObject& object);
    // Straight from the text being read, for reading the stored state fast (json_records.h).
    static OfferItem fromJson(json::Reader& reader);
};

} // namespace merivo
