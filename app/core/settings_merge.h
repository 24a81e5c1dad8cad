#pragma once

#include "platform/state_store.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace merivo {

// What the settings screen's save stores when others may have stored theirs since this program
// last read them (a shared server): the last save wins per settings field and per price entry, so
// a colleague's change of another field or entry survives.

// The company settings: each field this program changed since `base` takes its value from `mine`,
// every other field keeps the stored one. All three are stored settings texts; the answer is one
// too, in the record's own form. A stored text that cannot be read gives `mine`.
QByteArray settingsOverStored(const std::optional<QByteArray>& base, const QByteArray& mine, const QByteArray& stored);

// The price list, entry by entry (by id). `base` is the list as this program last read or wrote
// it, `mine` the list it saves, `stored` the list as stored now. An entry this program added or
// changed is stored as `mine` has it, one it removed goes; any other entry is as `stored` has it:
// a colleague's change stays, one they removed stays removed, one they added stays, after the
// entry it followed in their list. The order is this program's when it reordered the entries it
// shares with `base`, else the stored one, with this program's new entries after the entry they
// follow in `mine` (first when none).
QList<platform::PriceRow> priceListOverStored(const QList<platform::PriceRow>& base,
                                              const QList<platform::PriceRow>& mine,
                                              const QList<platform::PriceRow>& stored);

} // namespace merivo
