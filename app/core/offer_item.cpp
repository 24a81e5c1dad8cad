/*
 * Stores and reads one line item through a single table of keys and members, shared by the writer
 * and both readers so that they agree on names and order.
 */
#include "offer_item.h"

#include "json_fields.h"
#include "json_records.h"

namespace merivo {

namespace {

// The stored fields, in the order they are stored and checked.
const auto fields = [](auto& field) {
    field("description", json::text(&OfferItem::description));
    field("type", json::text(&OfferItem::type));
    field("quantity", json::number(&OfferItem::quantity));
    field("unit", json::text(&OfferItem::unit));
    // Only the factors are stored: lineAmount works out the amount from quantity and unitPrice.
    field("unitPrice", json::number(&OfferItem::unitPrice));
    field("currency", json::currency(&OfferItem::currency));
};

} // namespace

JsonObject OfferItem::toJson() const {
    return json::writeRecord(*this, fields);
}

OfferItem OfferItem::fromJson(const QJsonObject& object) {
    return json::readRecord<OfferItem>(object, fields);
}

OfferItem OfferItem::fromJson(json::Reader& reader) {
    return json::readRecord<OfferItem>(reader, fields);
}

} // namespace merivo
