#pragma once

#include "stored_state.h"

#include "platform/state_store.h"

#include <variant>

namespace merivo {

// The whole stored state as one JSON object, for moving it between stores and machines:
// {"merivo_offers":[...],"merivo_settings":{...},"merivo_prices":[...]}, each record in its
// stored JSON form, the offers in list order.

struct ExportedState {
    QByteArray text;
    QList<UnreadableEntry> leftOut; // stored entries that could not be read, so are not in `text`
};
// Settings never written are exported as the empty settings.
ExportedState exportState(const platform::StoredRecords& records);

struct ImportedState {
    OfferList offers;
    CompanySettings settings;
    PriceList prices;
};
// Reads an exported text. All or nothing: the reason why when it is not such an object or any
// record in it cannot be read.
std::variant<ImportedState, QString> readExportedState(const QByteArray& text);

// The change that makes `current` hold exactly `imported`: every stored offer goes, the imported
// ones come in their order, and the price list and the settings are replaced.
platform::StoreChanges replacementChanges(const platform::StoredRecords& current, const ImportedState& imported);

} // namespace merivo
