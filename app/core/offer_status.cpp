/*
 * Maps each offer status to its stored code and back.
 */
#include "offer_status.h"

namespace merivo {

QString statusCode(OfferStatus status) {
    switch (status) {
    case OfferStatus::sent:
        return QStringLiteral("sent");
    case OfferStatus::accepted:
        return QStringLiteral("accepted");
    case OfferStatus::declined:
        return QStringLiteral("declined");
    case OfferStatus::draft:
        break;
    }
    return QStringLiteral("draft");
}

OfferStatus statusFromCode(const QString& code) {
    // Compares against statusCode itself, so a status left out of allOfferStatuses would be stored
    // under its code but read back as a draft.
    for (OfferStatus status : allOfferStatuses) {
        if (statusCode(status) == code)
            return status;
    }
    return OfferStatus::draft;
}

} // namespace merivo
