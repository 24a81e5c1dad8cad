#pragma once

#include "offer.h"
#include "price_item.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace merivo {

// The number for a new offer: the month's highest counter plus one (01 when the month has none),
// then "/MM.YY". Only numbers that end with the current month's suffix take part.
QString nextOfferNumber(const OfferList& offers, const QDateTime& now);

// The number for an offer whose number `taken` another offer holds: the next counter after the
// highest of `numbersInUse` in the same month ("03/12.26" → "08/12.26" when "07/12.26" is the
// highest). A number of no month's form gives way to the next number of `now`'s month.
QString nextFreeNumber(const QString& taken, const QStringList& numbersInUse, const QDateTime& now);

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
