#pragma once

#include "platform/state_store.h"

#include <QSqlDatabase>
#include <QString>

namespace merivo::services::server {

// A written offer row was not at the revision the write named: changed by a colleague (`stored`
// is the row as it stands now, written last by `by`), or deleted meanwhile (no `stored`).
struct Conflict {
    QString offerId;
    std::optional<platform::OfferRow> stored;
    QString by;
};

// A new offer's number was handed out to another offer meanwhile.
struct NumberTaken {
    QString offerId;
    QString number;
};

// Writes the changes inside the caller's transaction. New offers' numbers are checked against
// everyone's, except while a store of the earlier layout is brought over as it was; the price list
// and the settings are merged with what is stored when the changes ask so. `author` is stored
// with each offer row ("ana@laptop-ured"). Throws ServerConnectionFailure, Conflict or
// NumberTaken; the caller rolls back.
void writeChanges(QSqlDatabase& db, const platform::StoreChanges& changes, const QString& author);

// Everything stored, in list order, as one consistent read; the offers' JSON forms only when
// asked for.
platform::StoredRecords readRecords(QSqlDatabase& db, bool withOfferJson);
// The offer rows without their JSON forms.
QList<platform::OfferRow> readOfferColumns(QSqlDatabase& db);

// These offers' rows with their JSON forms, in list order; ids no longer stored are left out.
QList<platform::OfferRow> readOffers(QSqlDatabase& db, const QStringList& ids);

} // namespace merivo::services::server
