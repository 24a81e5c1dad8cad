#pragma once

#include "offer.h"
#include "price_item.h"

#include <QDateTime>
#include <QString>

namespace merivo {

// The number for a new offer: the month's highest counter plus one (01 when the month has none),
// then "/MM.YY". Only numbers that end with the current month's suffix take part.
QString nextOfferNumber(const OfferList& offers, const QDateTime& now);

// 03.05.2024. — with the closing point.
QString formatDate(const QDateTime& now);

// 09:05 — hours 0 to 23, no seconds.
QString formatTime(const QDateTime& now);

// A new offer made from `source`: the same client, place, kind, object, items, discount, VAT,
// currency, note and photo list, stamped with the next number (of `offers`), the date and the
// time of `now`, as a draft. Whose the photo files are is the caller's business.
Offer duplicateOffer(const Offer& source, const OfferList& offers, const QDateTime& now);

// The price list used when none is stored.
PriceList defaultPriceList();

} // namespace merivo
