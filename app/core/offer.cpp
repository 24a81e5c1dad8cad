#include "offer.h"

#include "item_vocabulary.h"
#include "json_fields.h"

#include <QJsonArray>

namespace merivo {

JsonObject Offer::toJson() const {
    JsonArray itemArray;
    itemArray.reserve(static_cast<std::size_t>(items.size()));
    for (const OfferItem& item : items)
        itemArray.emplace_back(item.toJson());
    JsonArray photoArray;
    photoArray.reserve(static_cast<std::size_t>(previousWorks.size()));
    for (const QString& path : previousWorks)
        photoArray.emplace_back(path);

    return {{"number", number},
            {"date", date},
            {"time", time},
            {"place", place},
            {"type", type},
            {"client", client},
            {"clientOib", clientOib},
            {"clientAddress", clientAddress},
            {"clientPhone", clientPhone},
            {"clientEmail", clientEmail},
            {"object", object},
            {"note", note},
            {"discountPercent", discountPercent},
            {"currency", currency},
            {"vatEnabled", vatEnabled},
            {"vatPercent", vatPercent},
            {"items", std::move(itemArray)},
            {"previousWorks", std::move(photoArray)}};
}

Offer Offer::fromJson(const QJsonObject& object) {
    Offer offer;
    offer.number = json::text(object, "number");
    offer.date = json::text(object, "date");
    offer.time = json::text(object, "time");
    offer.place = json::text(object, "place");
    offer.type = json::text(object, "type");
    offer.client = json::text(object, "client");
    offer.clientOib = json::text(object, "clientOib");
    offer.clientAddress = json::text(object, "clientAddress");
    offer.clientPhone = json::text(object, "clientPhone");
    offer.clientEmail = json::text(object, "clientEmail");
    offer.object = json::text(object, "object");
    offer.note = json::text(object, "note");
    offer.discountPercent = json::number(object, "discountPercent", 0);
    offer.currency = json::currency(object, "currency");
    offer.vatEnabled = json::flag(object, "vatEnabled");
    offer.vatPercent = json::number(object, "vatPercent", 25);
    for (const QJsonValue& element : json::array(object, "items"))
        offer.items.append(OfferItem::fromJson(json::object(element, "items")));
    for (const QJsonValue& element : json::array(object, "previousWorks"))
        offer.previousWorks.append(json::asText(element));
    return offer;
}

Offer Offer::copy() const {
    return fromJson(toQJsonValue(toJson()).toObject());
}

double Offer::subtotal() const {
    double sum = 0.0;
    for (const OfferItem& item : items)
        sum += item.quantity * item.unitPrice;
    return sum;
}

double Offer::discountAmount() const {
    return subtotal() * (discountPercent / 100);
}

double Offer::total() const {
    const double s = subtotal();
    return s - s * (discountPercent / 100);
}

double Offer::vatAmount() const {
    if (!vatEnabled)
        return 0;
    const double s = subtotal();
    return (s - s * (discountPercent / 100)) * (vatPercent / 100);
}

double Offer::grandTotal() const {
    const double s = subtotal();
    return (s - s * (discountPercent / 100)) + vatAmount();
}

namespace {
double totalOfType(const QList<OfferItem>& items, const QString& type) {
    double sum = 0.0;
    for (const OfferItem& item : items) {
        if (item.type == type)
            sum += item.quantity * item.unitPrice;
    }
    return sum;
}
} // namespace

double Offer::materialTotal() const {
    return totalOfType(items, typeMaterial());
}
double Offer::laborTotal() const {
    return totalOfType(items, typeLabor());
}
double Offer::mixedTotal() const {
    return materialTotal() + laborTotal();
}

} // namespace merivo
