#include "price_item.h"

#include "json_fields.h"
#include "json_records.h"
#include "record_copies.h"

namespace merivo {

namespace {

// The stored fields, in the order they are stored and checked.
const auto fields = [](auto& field) {
    field("name", json::text(&PriceItem::name));
    field("type", json::text(&PriceItem::type));
    field("unit", json::text(&PriceItem::unit));
    field("quantity", json::number(&PriceItem::quantity));
    field("price", json::number(&PriceItem::price));
    field("currency", json::currency(&PriceItem::currency));
};

} // namespace

JsonObject PriceItem::toJson() const {
    return json::writeRecord(*this, fields);
}

PriceItem copyOf(const PriceItem& entry) {
    PriceItem copy = json::copyRecord(entry, fields);
    copy.id = entry.id; // the store's key is not stored in the JSON form: the copy is the same entry
    return copy;
}

PriceItem PriceItem::fromJson(const QJsonObject& object) {
    return json::readRecord<PriceItem>(object, fields);
}

PriceItem PriceItem::fromJson(json::Reader& reader) {
    return json::readRecord<PriceItem>(reader, fields);
}

} // namespace merivo
