#pragma once

// Price lists for the order screen's tests, made from and read back as entry names.

#include "core/price_item.h"

#include <QStringList>

namespace merivo::test {

inline PriceList entries(const QStringList& names) {
    PriceList prices;
    for (const QString& name : names) {
        PriceItem item;
        item.name = name;
        prices.append(item);
    }
    return prices;
}

inline QStringList namesOf(const PriceList& prices) {
    QStringList names;
    for (const PriceItem& item : prices)
        names << item.name;
    return names;
}

} // namespace merivo::test
