#include "offer_rows.h"

#include "offer_status.h"
#include "stored_state.h"

namespace merivo {

platform::OfferRow offerRow(const QString& id, qint64 position, qint64 revision, const Offer& offer) {
    platform::OfferRow row;
    row.id = id;
    row.position = position;
    row.revision = revision;
    row.json = recordText(offer);
    row.columns = {offer.number, offer.date,     offer.time,         offer.client,
                   offer.object, offer.currency, offer.grandTotal(), statusCode(offer.status)};
    return row;
}

} // namespace merivo
