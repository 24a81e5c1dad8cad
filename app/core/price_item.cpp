#include "price_item.h"

#include "json_fields.h"

namespace merivo {

JsonObject PriceItem::toJson() const {
    return {{"name", name},         {"type", type},   {"unit", unit},
            {"quantity", quantity}, {"price", price}, {"currency", currency}};
}

PriceItem PriceItem::fromJson(const QJsonObject& object) {
    PriceItem entry;
    entry.name = json::text(object, "name");
    entry.type = json::text(object, "type", entry.type);
    entry.unit = json::text(object, "unit", entry.unit);
    entry.quantity = json::number(object, "quantity", 1);
    entry.price = json::number(object, "price", 0);
    entry.currency = json::currency(object, "currency");
    return entry;
}

} // namespace merivo
