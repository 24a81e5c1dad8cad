#pragma once

#include "json_value.h"
#include "offer_item.h"
#include "offer_status.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace merivo {

namespace json {
class Reader;
}

// One offer (quotation). Records have no equality: the home screen finds an offer again by
// identity, which is why the working list holds shared pointers (see OfferList).
struct Offer {
    QString number;
    QString date;
    QString time;
    QString place;
    QString type;
    QString client;
    QString clientOib;
    QString clientAddress;
    QString clientPhone;
    QString clientEmail;
    QString object;
    QString note;
    double discountPercent = 0;
    QString currency = QStringLiteral("EUR");
    bool vatEnabled = false;
    double vatPercent = 25;
    QList<OfferItem> items;
    QStringList previousWorks; // full paths of photo files of earlier works
    // Stored last, and only read when present: offers stored before it existed read as drafts.
    OfferStatus status = OfferStatus::draft;

    JsonObject toJson() const;
    static Offer fromJson(const QJsonObject& object);
    // Straight from the text being read, for reading the stored state fast (json_records.h).
    static Offer fromJson(json::Reader& reader);

    // A deep copy made through the JSON form; it shares nothing with this offer.
    Offer copy() const;
    // The totals are counted in cents by offerTotals (offer_totals.h).
};

// Offers in the list are never changed in place: an edit replaces the entry. That lets a save
// encode a snapshot of the list on a worker thread while the user goes on working.
using OfferPtr = std::shared_ptr<const Offer>;
// The one list of all offers, newest first. Entries are compared by identity.
using OfferList = QList<OfferPtr>;

} // namespace merivo
