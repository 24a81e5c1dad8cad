#pragma once

#include "core/company_settings.h"
#include "core/price_item.h"

namespace merivo::settings {

// Editing screens work on copies made through the JSON form, so nothing they change can reach
// the records they were given.
inline PriceItem copyOf(const PriceItem& item) {
    return PriceItem::fromJson(toQJsonValue(item.toJson()).toObject());
}

inline CompanySettings copyOf(const CompanySettings& settings) {
    return CompanySettings::fromJson(toQJsonValue(settings.toJson()).toObject());
}

inline PriceList copiesOf(const PriceList& prices) {
    PriceList copies;
    copies.reserve(prices.size());
    for (const PriceItem& item : prices)
        copies.append(copyOf(item));
    return copies;
}

} // namespace merivo::settings
