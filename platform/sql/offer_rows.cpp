/*
 * Maps an offer's database row to an OfferRow and back. Reading goes by column index, so the query
 * must select offerColumns and stand on a record; writing goes by placeholder name. The two sides
 * differ: reading leaves json empty, while writing binds json but not changedAt.
 */
#include "offer_rows.h"

#include <QSqlQuery>
#include <QVariant>

namespace merivo::platform::sql {

// offerRowAt reads these by number, so a column added, removed or moved here must change its
// indexes too, and offerColumnCount with the count.
const char* const offerColumns = "id, position, revision, changed_at, number, date, time, client, object, currency, "
                                 "grand_total, status";

OfferRow offerRowAt(const QSqlQuery& query) {
    OfferRow row;
    row.id = query.value(0).toString();
    row.position = query.value(1).toLongLong();
    row.revision = query.value(2).toLongLong();
    // A text time with an offset, such as 10:00+02:00, becomes 08:00 UTC; one without an offset is
    // taken as local time first.
    row.changedAt = query.value(3).toDateTime().toUTC();
    row.columns.number = query.value(4).toString();
    row.columns.date = query.value(5).toString();
    row.columns.time = query.value(6).toString();
    row.columns.client = query.value(7).toString();
    row.columns.object = query.value(8).toString();
    row.columns.currency = query.value(9).toString();
    row.columns.grandTotal = query.value(10).toDouble();
    row.columns.status = query.value(11).toString();
    return row;
}

QString text(const QString& value) {
    return value.isNull() ? QStringLiteral("") : value;
}

void bindOfferRow(QSqlQuery& query, const OfferRow& row) {
    query.bindValue(QStringLiteral(":id"), row.id);
    query.bindValue(QStringLiteral(":position"), row.position);
    query.bindValue(QStringLiteral(":revision"), row.revision);
    query.bindValue(QStringLiteral(":number"), text(row.columns.number));
    query.bindValue(QStringLiteral(":date"), text(row.columns.date));
    query.bindValue(QStringLiteral(":time"), text(row.columns.time));
    query.bindValue(QStringLiteral(":client"), text(row.columns.client));
    query.bindValue(QStringLiteral(":object"), text(row.columns.object));
    query.bindValue(QStringLiteral(":currency"), text(row.columns.currency));
    query.bindValue(QStringLiteral(":grand_total"), row.columns.grandTotal);
    query.bindValue(QStringLiteral(":status"), text(row.columns.status));
    // A null json decodes to a null QString, which text turns into an empty one.
    query.bindValue(QStringLiteral(":json"), text(QString::fromUtf8(row.json)));
}

} // namespace merivo::platform::sql
