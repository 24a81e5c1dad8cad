#include "sqlite_statements.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace merivo::services::sqlite {

using platform::OfferRow;

QString describe(const QSqlError& error) {
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return text.isEmpty() ? QStringLiteral("unknown database error") : text;
}

void run(QSqlQuery& query) {
    if (!query.exec())
        throw SqlFailure{describe(query.lastError())};
}

void run(QSqlQuery& query, const QString& sql) {
    if (!query.exec(sql))
        throw SqlFailure{describe(query.lastError())};
}

void exec(QSqlDatabase& db, const char* sql) {
    QSqlQuery query(db);
    run(query, QString::fromLatin1(sql));
}

void rollback(QSqlDatabase& db) {
    QSqlQuery query(db);
    query.exec(QStringLiteral("ROLLBACK")); // fails only when no transaction is open
}

int userVersion(QSqlDatabase& db) {
    QSqlQuery query(db);
    run(query, QStringLiteral("PRAGMA user_version"));
    return query.next() ? query.value(0).toInt() : 0;
}

bool hasTable(QSqlDatabase& db, const QString& name) {
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"));
    query.addBindValue(name);
    run(query);
    return query.next();
}

namespace {

// Qt binds a null text as NULL; an empty column is stored as an empty text.
QString text(const QString& value) {
    return value.isNull() ? QStringLiteral("") : value;
}

void bindColumns(QSqlQuery& query, const OfferRow& row, const QString& changedAt) {
    query.bindValue(QStringLiteral(":id"), row.id);
    query.bindValue(QStringLiteral(":position"), row.position);
    query.bindValue(QStringLiteral(":revision"), row.revision);
    query.bindValue(QStringLiteral(":changed_at"), changedAt);
    query.bindValue(QStringLiteral(":number"), text(row.columns.number));
    query.bindValue(QStringLiteral(":date"), text(row.columns.date));
    query.bindValue(QStringLiteral(":time"), text(row.columns.time));
    query.bindValue(QStringLiteral(":client"), text(row.columns.client));
    query.bindValue(QStringLiteral(":object"), text(row.columns.object));
    query.bindValue(QStringLiteral(":currency"), text(row.columns.currency));
    query.bindValue(QStringLiteral(":grand_total"), row.columns.grandTotal);
    query.bindValue(QStringLiteral(":status"), text(row.columns.status));
    query.bindValue(QStringLiteral(":json"), text(QString::fromUtf8(row.json)));
}

void writeOffers(QSqlDatabase& db, const QList<OfferRow>& rows, const QString& changedAt) {
    if (rows.isEmpty())
        return;
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral(
        "INSERT INTO offers(id, position, revision, changed_at, number, date, time, client, object, currency, "
        "grand_total, status, json) VALUES(:id, :position, :revision + 1, :changed_at, :number, :date, :time, "
        ":client, :object, :currency, :grand_total, :status, :json) ON CONFLICT(id) DO NOTHING"));
    QSqlQuery update(db);
    update.prepare(QStringLiteral(
        "UPDATE offers SET position = :position, revision = revision + 1, changed_at = :changed_at, "
        "number = :number, date = :date, time = :time, client = :client, object = :object, currency = :currency, "
        "grand_total = :grand_total, status = :status, json = :json WHERE id = :id AND revision = :revision"));
    for (const OfferRow& row : rows) {
        QSqlQuery& query = row.revision == 0 ? insert : update;
        bindColumns(query, row, changedAt);
        run(query);
        if (query.numRowsAffected() != 1)
            throw Conflict{row.revision == 0 ? QStringLiteral("an offer with the same key is already stored")
                                             : QStringLiteral("an offer was changed or deleted meanwhile")};
    }
}

void writePrices(QSqlDatabase& db, const platform::StoreChanges& changes) {
    QSqlQuery query(db);
    if (changes.prices) {
        query.prepare(QStringLiteral("INSERT INTO prices(position, json) VALUES(?, ?) "
                                     "ON CONFLICT(position) DO UPDATE SET json = excluded.json"));
        for (const platform::PriceRow& row : *changes.prices) {
            query.bindValue(0, row.position);
            query.bindValue(1, text(QString::fromUtf8(row.json)));
            run(query);
        }
    }
    if (changes.priceCount >= 0) {
        query.prepare(QStringLiteral("DELETE FROM prices WHERE position >= ?"));
        query.addBindValue(changes.priceCount);
        run(query);
    }
}

void writeSetAside(QSqlDatabase& db, const QList<platform::SetAsideEntry>& entries, const QString& now) {
    QSqlQuery keep(db);
    keep.prepare(QStringLiteral("INSERT INTO set_aside(key, value, reason, set_aside_at) SELECT ?, ?, ?, ? "
                                "WHERE NOT EXISTS (SELECT 1 FROM set_aside WHERE key = ? AND value = ?)"));
    QSqlQuery remove(db);
    remove.prepare(QStringLiteral("DELETE FROM offers WHERE id = ?"));
    for (const platform::SetAsideEntry& entry : entries) {
        keep.bindValue(0, entry.key);
        keep.bindValue(1, text(entry.text));
        keep.bindValue(2, text(entry.reason));
        keep.bindValue(3, now);
        keep.bindValue(4, entry.key);
        keep.bindValue(5, text(entry.text));
        run(keep);
        if (!entry.offerId.isEmpty()) {
            remove.bindValue(0, entry.offerId);
            run(remove);
        }
    }
}

} // namespace

void writeChanges(QSqlDatabase& db, const platform::StoreChanges& changes, const QDateTime& now) {
    const QString stamp = now.toUTC().toString(Qt::ISODateWithMs);
    // Set aside first: a damaged row leaves the list before anything else is written.
    writeSetAside(db, changes.setAside, now.toUTC().toString(Qt::ISODate));
    QSqlQuery remove(db);
    remove.prepare(QStringLiteral("DELETE FROM offers WHERE id = ?"));
    for (const QString& id : changes.deletedOffers) {
        remove.bindValue(0, id);
        run(remove);
    }
    writeOffers(db, changes.offers, stamp);
    writePrices(db, changes);
    if (changes.settings) {
        QSqlQuery query(db);
        query.prepare(QStringLiteral(
            "INSERT INTO settings(id, json) VALUES(1, ?) ON CONFLICT(id) DO UPDATE SET json = excluded.json"));
        query.addBindValue(text(QString::fromUtf8(*changes.settings)));
        run(query);
    }
}

} // namespace merivo::services::sqlite
