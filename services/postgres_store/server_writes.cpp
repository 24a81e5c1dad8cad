#include "server_writes.h"

#include "server_connection.h"

#include "platform/price_row_writes.h"
#include "platform/sql/offer_rows.h"

#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <utility>

namespace merivo::services::server {

namespace {

// Held for the rest of a transaction that stores new offers, so two programs never settle the
// same number at once. Merivo's own key; migrations use another.
constexpr qint64 numberingLockKey = 0x4D657269766F02; // "Merivo" 2

using platform::sql::offerColumnCount;
using platform::sql::offerColumns;
using platform::sql::offerRowAt;

QList<platform::OfferRow> readOffers(QSqlDatabase& db, bool withJson) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // Two colleagues' new offers may take the same position: the later one shows first.
    prepareStatement(query,
                     QStringLiteral("SELECT %1%2 FROM offers ORDER BY position, changed_at DESC, id")
                         .arg(QString::fromLatin1(offerColumns), withJson ? QStringLiteral(", json") : QString()));
    runStatement(query);
    QList<platform::OfferRow> rows;
    while (query.next()) {
        rows.append(offerRowAt(query));
        if (withJson)
            rows.last().json = query.value(offerColumnCount).toString().toUtf8();
    }
    return rows;
}

// The row as it stands now, to tell a changed offer from a deleted one, to name who changed it
// and to offer the user the colleague's version.
Conflict conflictFor(QSqlDatabase& db, const QString& id) {
    QSqlQuery query(db);
    prepareStatement(
        query,
        QStringLiteral("SELECT %1, json, changed_by FROM offers WHERE id = ?").arg(QString::fromLatin1(offerColumns)));
    query.addBindValue(id);
    runStatement(query);
    Conflict conflict{id, std::nullopt, QString()};
    if (query.next()) {
        conflict.stored = offerRowAt(query);
        conflict.stored->json = query.value(offerColumnCount).toString().toUtf8();
        conflict.by = query.value(offerColumnCount + 1).toString();
    }
    return conflict;
}

void settleNumber(QSqlDatabase& db, const platform::OfferRow& row, bool& locked) {
    QSqlQuery query(db);
    if (!locked) {
        prepareStatement(query, QStringLiteral("SELECT pg_advisory_xact_lock(?)"));
        query.addBindValue(numberingLockKey);
        runStatement(query);
        locked = true;
    }
    prepareStatement(query, QStringLiteral("SELECT 1 FROM offers WHERE number = ? AND id <> ? LIMIT 1"));
    query.addBindValue(row.columns.number);
    query.addBindValue(row.id);
    runStatement(query);
    if (query.next())
        throw NumberTaken{row.id, row.columns.number};
}

void bindColumns(QSqlQuery& query, const platform::OfferRow& row, const QString& author) {
    platform::sql::bindOfferRow(query, row);
    query.bindValue(QStringLiteral(":changed_by"), author);
}

// A write whose commit was cut off by a lost connection may have been kept after all; when it is
// tried again, finding exactly it stored counts as done, not as a colleague's change.
bool alreadyStored(QSqlDatabase& db, const platform::OfferRow& row) {
    QSqlQuery query(db);
    prepareStatement(query, QStringLiteral("SELECT 1 FROM offers WHERE id = ? AND revision = ? AND json = ?"));
    query.addBindValue(row.id);
    query.addBindValue(row.revision + 1);
    query.addBindValue(QString::fromUtf8(row.json));
    runStatement(query);
    return query.next();
}

void writeOffers(QSqlDatabase& db, const QList<platform::OfferRow>& rows, const QString& author, bool checkNumbers) {
    if (rows.isEmpty())
        return;
    QSqlQuery insert(db);
    prepareStatement(
        insert,
        QStringLiteral(
            "INSERT INTO offers(id, position, revision, changed_at, changed_by, number, date, time, client, object, "
            "currency, grand_total, status, json) VALUES(:id, :position, :revision + 1, now(), :changed_by, :number, "
            ":date, :time, :client, :object, :currency, :grand_total, :status, :json) ON CONFLICT(id) DO NOTHING"));
    QSqlQuery update(db);
    prepareStatement(
        update,
        QStringLiteral(
            "UPDATE offers SET position = :position, revision = revision + 1, changed_at = now(), "
            "changed_by = :changed_by, number = :number, date = :date, time = :time, client = :client, "
            "object = :object, currency = :currency, grand_total = :grand_total, status = :status, json = :json "
            "WHERE id = :id AND revision = :revision"));
    bool locked = false;
    for (const platform::OfferRow& row : rows) {
        const bool isNew = row.revision == 0;
        if (isNew && checkNumbers)
            settleNumber(db, row, locked);
        QSqlQuery& query = isNew ? insert : update;
        bindColumns(query, row, author);
        runStatement(query);
        if (query.numRowsAffected() != 1 && !alreadyStored(db, row))
            throw conflictFor(db, row.id);
    }
}

// Held for the rest of a transaction that writes the price list: a colleague's entry added
// meanwhile is a row no FOR UPDATE could lock, so price writes take turns instead.
constexpr qint64 pricesLockKey = 0x4D657269766F03; // "Merivo" 3

// The stored price list becomes the one the changes name, merged with what is stored now; only
// entries whose text or place differ are written.
void writePrices(QSqlDatabase& db, const platform::StoreChanges& changes) {
    if (!changes.prices)
        return;
    QSqlQuery query(db);
    prepareStatement(query, QStringLiteral("SELECT pg_advisory_xact_lock(?)"));
    query.addBindValue(pricesLockKey);
    runStatement(query);
    query.setForwardOnly(true);
    prepareStatement(query, QStringLiteral("SELECT id, position, json FROM prices ORDER BY position, id"));
    runStatement(query);
    QList<platform::StoredPriceRow> stored;
    while (query.next())
        stored.append({{query.value(0).toString(), query.value(2).toString().toUtf8()}, query.value(1).toLongLong()});
    const platform::PriceRowWrites writes = platform::priceRowWrites(stored, platform::targetPrices(changes, stored));
    prepareStatement(query, QStringLiteral("DELETE FROM prices WHERE id = ?"));
    for (const QString& id : writes.removedIds) {
        query.bindValue(0, id);
        runStatement(query);
    }
    prepareStatement(query, QStringLiteral("INSERT INTO prices(id, position, json) VALUES(?, ?, ?) ON CONFLICT(id) "
                                           "DO UPDATE SET position = excluded.position, json = excluded.json"));
    for (const auto& [position, row] : writes.written) {
        query.bindValue(0, row.id);
        query.bindValue(1, static_cast<int>(position));
        query.bindValue(2, QString::fromUtf8(row.json));
        runStatement(query);
    }
}

void writeSetAside(QSqlDatabase& db, const QList<platform::SetAsideEntry>& entries) {
    QSqlQuery keep(db);
    prepareStatement(keep,
                     QStringLiteral("INSERT INTO set_aside(key, value, reason, set_aside_at) SELECT ?, ?, ?, now() "
                                    "WHERE NOT EXISTS (SELECT 1 FROM set_aside WHERE key = ? AND value = ?)"));
    QSqlQuery remove(db);
    prepareStatement(remove, QStringLiteral("DELETE FROM offers WHERE id = ?"));
    for (const platform::SetAsideEntry& entry : entries) {
        keep.bindValue(0, entry.key);
        keep.bindValue(1, entry.text);
        keep.bindValue(2, entry.reason);
        keep.bindValue(3, entry.key);
        keep.bindValue(4, entry.text);
        runStatement(keep);
        if (!entry.offerId.isEmpty()) {
            remove.bindValue(0, entry.offerId);
            runStatement(remove);
        }
    }
}

// The settings row is locked while it is read, so no colleague's save slips in between the
// read and the write of the merged fields.
void writeSettings(QSqlDatabase& db, const platform::StoreChanges& changes) {
    QByteArray text = *changes.settings;
    QSqlQuery query(db);
    if (changes.settingsOverStored) {
        prepareStatement(query, QStringLiteral("SELECT json FROM settings WHERE id = 1 FOR UPDATE"));
        runStatement(query);
        if (query.next())
            text = changes.settingsOverStored(query.value(0).toString().toUtf8());
    }
    prepareStatement(
        query, QStringLiteral(
                   "INSERT INTO settings(id, json) VALUES(1, ?) ON CONFLICT(id) DO UPDATE SET json = excluded.json"));
    query.addBindValue(QString::fromUtf8(text));
    runStatement(query);
}

} // namespace

void writeChanges(QSqlDatabase& db, const platform::StoreChanges& changes, const QString& author) {
    writeSetAside(db, changes.setAside);
    QSqlQuery remove(db);
    prepareStatement(remove, QStringLiteral("DELETE FROM offers WHERE id = ?"));
    for (const QString& id : changes.deletedOffers) {
        remove.bindValue(0, id);
        runStatement(remove);
    }
    // An archive brought over from the earlier layout or from another store keeps its numbers as
    // they were, repeats included.
    writeOffers(db, changes.offers, author, !changes.completesMigration && !changes.keepsNumbers);
    writePrices(db, changes);
    if (changes.settings)
        writeSettings(db, changes);
}

platform::StoredRecords readRecords(QSqlDatabase& db, bool withOfferJson) {
    platform::StoredRecords records;
    records.offers = readOffers(db, withOfferJson);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    prepareStatement(query, QStringLiteral("SELECT json FROM settings WHERE id = 1"));
    runStatement(query);
    if (query.next())
        records.settings = query.value(0).toString().toUtf8();
    prepareStatement(query, QStringLiteral("SELECT id, json FROM prices ORDER BY position, id"));
    runStatement(query);
    while (query.next())
        records.prices.append({query.value(0).toString(), query.value(1).toString().toUtf8()});
    return records;
}

QList<platform::OfferRow> readOfferColumns(QSqlDatabase& db) {
    return readOffers(db, false);
}

QList<platform::OfferRow> readOffers(QSqlDatabase& db, const QStringList& ids) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    prepareStatement(query,
                     QStringLiteral("SELECT %1, json FROM offers WHERE id = ?").arg(QString::fromLatin1(offerColumns)));
    QList<platform::OfferRow> rows;
    for (const QString& id : ids) {
        query.bindValue(0, id);
        runStatement(query);
        if (query.next()) {
            rows.append(offerRowAt(query));
            rows.last().json = query.value(offerColumnCount).toString().toUtf8();
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.position < b.position; });
    return rows;
}

} // namespace merivo::services::server
