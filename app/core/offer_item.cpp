#include "offer_item.h"

#include "json_fields.h"

namespace merivo {

JsonObject OfferItem::toJson() const {
    return {{"description", description}, {"type", type},        {"quantity", quantity}, {"unit", unit},
            {"unitPrice", unitPrice},     {"currency", currency}};
}

OfferItem OfferItem::fromJson(const QJsonObject& object) {
    OfferItem item;
    item.description = json::text(object, "description");
    item.type = json::text(object, "type", item.type);
    item.quantity = json::number(object, "quantity", 0);
    item.unit = json::text(object, "unit", item.unit);
    item.unitPrice = json::number(object, "unitPrice", 0);
    item.currency = json::currency(object, "currency");
    return item;
}

} // namespace merivo
