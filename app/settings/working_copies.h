#pragma once

#include "core/record_copies.h"

namespace merivo::settings {

// Editing screens work on copies made through the records' stored form (core/record_copies.h),
// so nothing they change can reach the records they were given.
inline PriceList copiesOf(const PriceList& prices) {
    PriceList copies;
    copies.reserve(prices.size());
    for (const PriceItem& item : prices)
        copies.append(copyOf(item));
    return copies;
}

} // namespace merivo::settings
