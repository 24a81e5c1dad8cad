#pragma once

#include "platform/state_store.h"

#include <QUuid>

namespace merivo::test {

// A new offer's row as the program would hand it to a store: a fresh key, the list's columns and
// the given JSON form.
inline platform::OfferRow sampleOfferRow(const QString& number, const QString& client, qint64 position,
                                         const QByteArray& json) {
    platform::OfferRow row;
    row.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    row.position = position;
    row.columns.number = number;
    row.columns.date = QStringLiteral("03.12.2026.");
    row.columns.time = QStringLiteral("09:05");
    row.columns.client = client;
    row.columns.object = QStringLiteral("Kuća");
    row.columns.currency = QStringLiteral("EUR");
    row.columns.status = QStringLiteral("draft");
    row.columns.grandTotal = 125.5;
    row.json = json;
    return row;
}

// Writes these rows, and nothing else.
inline platform::StoreChanges writing(const QList<platform::OfferRow>& rows) {
    platform::StoreChanges changes;
    changes.offers = rows;
    return changes;
}

} // namespace merivo::test
