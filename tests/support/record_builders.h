#pragma once

// Records for tests, made from the fields a test is about; every other field is what a new record
// holds.

#include "core/item_vocabulary.h"
#include "core/offer.h"
#include "core/price_item.h"

#include <QStringList>

#include <initializer_list>
#include <memory>

namespace merivo::test {

inline OfferItem offerItem(const QString& description, double quantity, double unitPrice,
                           const QString& unit = unitPiece(), const QString& currency = currencyEur()) {
    OfferItem item;
    item.description = description;
    item.quantity = quantity;
    item.unitPrice = unitPrice;
    item.unit = unit;
    item.currency = currency;
    return item;
}

inline PriceItem priceEntry(const QString& name, double quantity, double price,
                            const QString& currency = currencyEur()) {
    PriceItem entry;
    entry.name = name;
    entry.quantity = quantity;
    entry.price = price;
    entry.currency = currency;
    return entry;
}

// A price list of entries with these names and nothing else set, and the names read back.
inline PriceList priceEntries(const QStringList& names) {
    PriceList prices;
    for (const QString& name : names) {
        PriceItem entry;
        entry.name = name;
        prices.append(entry);
    }
    return prices;
}
inline QStringList namesOf(const PriceList& prices) {
    QStringList names;
    for (const PriceItem& entry : prices)
        names << entry.name;
    return names;
}

// An offer as the working list holds it.
inline OfferPtr listedOffer(const QString& number, const QString& client = {}, const QString& date = {}) {
    auto offer = std::make_shared<Offer>();
    offer->number = number;
    offer->client = client;
    offer->date = date;
    return offer;
}
inline OfferList offersNumbered(std::initializer_list<const char*> numbers) {
    OfferList offers;
    for (const char* number : numbers)
        offers.append(listedOffer(QString::fromUtf8(number)));
    return offers;
}

} // namespace merivo::test
