#pragma once

// What both SQL stores do alike with an offer's row: the columns it is read with, how a query's
// values become an OfferRow, and how a row's values are bound to a write.

#include "platform/state_store.h"

#include <QString>

class QSqlQuery;

namespace merivo::platform::sql {

// The columns an offer row is read with, in the order offerRowAt takes them; a query that reads the
// JSON form as well names it next, at index offerColumnCount.
extern const char* const offerColumns;
constexpr int offerColumnCount = 12;

// The row at the query's current record, without its JSON form. The time of the last write comes
// back in UTC, whether the database gives it as a time or as ISO 8601 text.
OfferRow offerRowAt(const QSqlQuery& query);

// An empty text, never NULL: the columns are NOT NULL, and Qt binds a null QString as NULL.
QString text(const QString& value);

// Binds :id, :position, :revision (the one the write replaces), the list's columns (:number, :date,
// :time, :client, :object, :currency, :grand_total, :status) and :json. What a store records
// besides (when, by whom) it binds itself.
void bindOfferRow(QSqlQuery& query, const OfferRow& row);

} // namespace merivo::platform::sql
