#include "offer_rows.h"

#include "offer_status.h"
#include "offer_totals.h"
#include "stored_state.h"

namespace merivo {

platform::OfferRow offerRow(const QString& id, qint64 position, qint64 revision, const Offer& offer) {
    platform::OfferRow row;
    row.id = id;
    row.position = position;
    row.revision = revision;
    row.json = recordText(offer);
    // The amount payable as every screen shows it, counted in cents; 0 for one too large to count.
    const std::optional<OfferTotals> totals = offerTotals(offer);
    const double grandTotal = totals ? static_cast<double>(totals->grandTotal) / 100 : 0;
    row.columns = {offer.number, offer.date,     offer.time, offer.client,
                   offer.object, offer.currency, grandTotal, statusCode(offer.status)};
    return row;
}

} // namespace merivo
