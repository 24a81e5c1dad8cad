#pragma once

#include "offer.h"
#include "platform/state_store.h"

namespace merivo {

// An offer as the store keeps it: its stored JSON form and the columns lists show.
platform::OfferRow offerRow(const QString& id, qint64 position, qint64 revision, const Offer& offer);

} // namespace merivo
