#pragma once

// What saving a price list changes in a store's rows, the same for every store: the entries no
// longer in the list are removed, and an entry is written only where its text or its place differs
// from what is stored.

#include "state_store.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <utility>

namespace merivo::platform {

// A stored entry with the place the store keeps it at.
struct StoredPriceRow {
    PriceRow row;
    qint64 position = 0;
};

struct PriceRowWrites {
    QList<QString> removedIds;
    QList<std::pair<qsizetype, PriceRow>> written; // place in the new list, entry
};

// The list a save leaves stored: the changes' own list, or the one they make over what is stored.
inline QList<PriceRow> targetPrices(const StoreChanges& changes, const QList<StoredPriceRow>& stored) {
    if (!changes.pricesOverStored)
        return *changes.prices;
    QList<PriceRow> rows;
    rows.reserve(stored.size());
    for (const StoredPriceRow& entry : stored)
        rows.append(entry.row);
    return changes.pricesOverStored(rows);
}

inline PriceRowWrites priceRowWrites(const QList<StoredPriceRow>& stored, const QList<PriceRow>& target) {
    PriceRowWrites writes;
    QSet<QString> kept;
    for (const PriceRow& row : target)
        kept.insert(row.id);
    QHash<QString, const StoredPriceRow*> storedById;
    for (const StoredPriceRow& entry : stored) {
        storedById.insert(entry.row.id, &entry);
        if (!kept.contains(entry.row.id))
            writes.removedIds.append(entry.row.id);
    }
    for (qsizetype position = 0; position < target.size(); ++position) {
        const PriceRow& row = target[position];
        const StoredPriceRow* found = storedById.value(row.id);
        if (found && found->position == position && found->row.json == row.json)
            continue;
        writes.written.append({position, row});
    }
    return writes;
}

} // namespace merivo::platform
