#include "sqlite_statements.h"

#include "platform/price_row_writes.h"
#include "platform/sql/offer_rows.h"
#include "sqlite_state_store.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include <utility>

namespace merivo::services::sqlite {

using platform::OfferRow;
using platform::sql::offerColumns;
using platform::sql::offerRowAt;
using platform::sql::text;

QString describe(const QSqlError& error) {
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return text.isEmpty() ? QStringLiteral("unknown database error") : text;
}

namespace {

// SQLite's primary result codes a user can meet, by what they mean to the user. An extended code
// (SQLITE_IOERR_WRITE = 778 ...) carries its primary one in its low byte.
platform::StoreProblem::Cause causeOf(int code) {
    using Cause = platform::StoreProblem::Cause;
    switch (code & 0xff) {
    case 13: // SQLITE_FULL: also a write past the file's own page limit
        return Cause::DiskFull;
    case 3:  // SQLITE_PERM
    case 8:  // SQLITE_READONLY
    case 14: // SQLITE_CANTOPEN: the file or its folder cannot be opened
    case 23: // SQLITE_AUTH
        return Cause::NoPermission;
    case 5: // SQLITE_BUSY: another connection's lock outlasted the wait
    case 6: // SQLITE_LOCKED
        return Cause::Busy;
    case 11: // SQLITE_CORRUPT
        return Cause::Damaged;
    case 10: // SQLITE_IOERR
        return Cause::DiskError;
    default:
        return Cause::Other;
    }
}

} // namespace

SqlFailure failureOf(const QSqlError& error) {
    bool numeric = false;
    const int code = error.nativeErrorCode().toInt(&numeric);
    if (!numeric)
        return {describe(error)};
    // SQLITE_NOTADB: the file's first page is not an SQLite header.
    return {describe(error), (code & 0xff) == 26, causeOf(code)};
}

void run(QSqlQuery& query) {
    if (!query.exec())
        throw failureOf(query.lastError());
}

void run(QSqlQuery& query, const QString& sql) {
    if (!query.exec(sql))
        throw failureOf(query.lastError());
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

// The tables in the file, SQLite's own left out.
QSet<QString> tablesOf(QSqlDatabase& db) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    run(query, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
                              "ESCAPE '\\'"));
    QSet<QString> names;
    while (query.next())
        names.insert(query.value(0).toString());
    return names;
}

QSet<QString> columnsOf(QSqlDatabase& db, const QString& table) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
    query.addBindValue(table);
    run(query);
    QSet<QString> columns;
    while (query.next())
        columns.insert(query.value(0).toString());
    return columns;
}

// The earlier layout's `preferences`: a key and a value column, holding nothing yet or this
// program's keys. Another program's table of the same name is not taken for it (the first write
// would drop it).
bool holdsOurPreferences(QSqlDatabase& db) {
    const QSet<QString> columns = columnsOf(db, QStringLiteral("preferences"));
    if (!columns.contains(QStringLiteral("key")) || !columns.contains(QStringLiteral("value")))
        return false;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    run(query, QStringLiteral("SELECT NOT EXISTS (SELECT 1 FROM preferences) OR EXISTS (SELECT 1 FROM preferences "
                              "WHERE key IN ('merivo_offers', 'merivo_settings', 'merivo_prices'))"));
    return query.next() && query.value(0).toBool();
}

// Every column this program reads and writes in each of its tables, as the layout `version` made
// them. Another program's database may have tables of the same names and even the same version
// number; it is told apart by their columns before anything reads or replaces a store with it.
bool holdsOurColumns(QSqlDatabase& db, int version, const QSet<QString>& tables) {
    const auto names = [](std::initializer_list<const char*> list) {
        QSet<QString> set;
        for (const char* name : list)
            set.insert(QString::fromLatin1(name));
        return set;
    };
    const QSet<QString> offers = names({"id", "position", "revision", "changed_at", "number", "date", "time", "client",
                                        "object", "currency", "grand_total", "status", "json"});
    const QSet<QString> prices =
        version < SqliteStateStore::schemaVersion ? names({"position", "json"}) : names({"id", "position", "json"});
    const QSet<QString> settings = names({"id", "json"});
    const QSet<QString> setAside = names({"id", "key", "value", "reason", "set_aside_at"});
    return columnsOf(db, QStringLiteral("offers")).contains(offers) &&
           columnsOf(db, QStringLiteral("prices")).contains(prices) &&
           columnsOf(db, QStringLiteral("settings")).contains(settings) &&
           (!tables.contains(QStringLiteral("set_aside")) ||
            columnsOf(db, QStringLiteral("set_aside")).contains(setAside));
}

} // namespace

FileLayout layoutOf(QSqlDatabase& db) {
    const int version = userVersion(db);
    const QSet<QString> tables = tablesOf(db);
    if (tables.isEmpty())
        return version == 0 ? FileLayout::Blank : FileLayout::Foreign;
    const QSet<QString> earlier{QStringLiteral("preferences"), QStringLiteral("set_aside")};
    const QSet<QString> rows{QStringLiteral("offers"), QStringLiteral("prices"), QStringLiteral("settings")};
    if (version < SqliteStateStore::firstRowsVersion) {
        // The earlier layout made these two tables and no others.
        const bool ours = tables.contains(QStringLiteral("preferences")) && earlier.contains(tables);
        return ours && holdsOurPreferences(db) ? FileLayout::Earlier : FileLayout::Foreign;
    }
    // Every layout with rows made these three tables in the transaction that set its version.
    if (!tables.contains(rows))
        return FileLayout::Foreign;
    if (version > SqliteStateStore::schemaVersion)
        return FileLayout::Newer;
    return holdsOurColumns(db, version, tables) ? FileLayout::Rows : FileLayout::Foreign;
}

namespace {

using platform::StoreProblem;

// The row as it is stored now, for the user to choose between it and the refused write.
Conflict conflictFor(QSqlDatabase& db, const OfferRow& written) {
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT %1, CAST(json AS BLOB) FROM offers WHERE id = ?")
                      .arg(QString::fromLatin1(offerColumns)));
    query.addBindValue(written.id);
    run(query);
    StoreProblem problem(StoreProblem::Kind::Conflict, QStringLiteral("the offer was deleted meanwhile"));
    problem.offerId = written.id;
    if (query.next()) {
        problem.description = QStringLiteral("the offer was changed meanwhile");
        problem.storedOffer = offerRowAt(query);
        problem.storedOffer->json = query.value(platform::sql::offerColumnCount).toByteArray();
    }
    return {problem};
}

// A new offer's number is settled inside the transaction that stores it.
void checkNumberIsFree(QSqlDatabase& db, const OfferRow& row) {
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT 1 FROM offers WHERE number = ? AND id <> ? LIMIT 1"));
    query.addBindValue(row.columns.number);
    query.addBindValue(row.id);
    run(query);
    if (!query.next())
        return;
    StoreProblem problem(StoreProblem::Kind::NumberTaken,
                         QStringLiteral("the number %1 belongs to another offer").arg(row.columns.number));
    problem.offerId = row.id;
    throw Conflict{problem};
}

void bindColumns(QSqlQuery& query, const OfferRow& row, const QString& changedAt) {
    platform::sql::bindOfferRow(query, row);
    query.bindValue(QStringLiteral(":changed_at"), changedAt);
}

void writeOffers(QSqlDatabase& db, const QList<OfferRow>& rows, const QString& changedAt, bool checkNumbers) {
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
        if (row.revision == 0 && checkNumbers)
            checkNumberIsFree(db, row);
        QSqlQuery& query = row.revision == 0 ? insert : update;
        bindColumns(query, row, changedAt);
        run(query);
        if (query.numRowsAffected() != 1)
            throw conflictFor(db, row);
    }
}

// The stored price list becomes the one the changes name; only entries whose text or place differ
// are written.
void writePrices(QSqlDatabase& db, const platform::StoreChanges& changes) {
    if (!changes.prices)
        return;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    run(query, QStringLiteral("SELECT id, position, CAST(json AS BLOB) FROM prices ORDER BY position, id"));
    QList<platform::StoredPriceRow> stored;
    while (query.next())
        stored.append({{query.value(0).toString(), query.value(2).toByteArray()}, query.value(1).toLongLong()});
    const platform::PriceRowWrites writes = platform::priceRowWrites(stored, platform::targetPrices(changes, stored));
    query.prepare(QStringLiteral("DELETE FROM prices WHERE id = ?"));
    for (const QString& id : writes.removedIds) {
        query.bindValue(0, id);
        run(query);
    }
    query.prepare(QStringLiteral("INSERT INTO prices(id, position, json) VALUES(?, ?, ?) "
                                 "ON CONFLICT(id) DO UPDATE SET position = excluded.position, json = excluded.json"));
    for (const auto& [position, row] : writes.written) {
        query.bindValue(0, row.id);
        query.bindValue(1, position);
        query.bindValue(2, text(QString::fromUtf8(row.json)));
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

QList<platform::PriceRow> readPrices(QSqlDatabase& db) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    run(query, QStringLiteral("SELECT id, CAST(json AS BLOB) FROM prices ORDER BY position, id"));
    QList<platform::PriceRow> rows;
    while (query.next())
        rows.append({query.value(0).toString(), query.value(1).toByteArray()});
    return rows;
}

QString positionalPriceId(qint64 position) {
    // Merivo's own namespace for the ids of entries that were keyed by their place.
    static const QUuid positional(QStringLiteral("6d657269-766f-4000-8000-707269636573"));
    return QUuid::createUuidV5(positional, QString::number(position)).toString(QUuid::WithoutBraces);
}

void givePricesIds(QSqlDatabase& db) {
    if (!hasTable(db, QStringLiteral("prices")))
        return;
    exec(db, "ALTER TABLE prices RENAME TO prices_by_position");
    exec(db, "CREATE TABLE prices(id TEXT PRIMARY KEY, position INTEGER NOT NULL, json TEXT NOT NULL)");
    QSqlQuery positions(db);
    positions.setForwardOnly(true);
    run(positions, QStringLiteral("SELECT position FROM prices_by_position ORDER BY position"));
    QList<qint64> places;
    while (positions.next())
        places.append(positions.value(0).toLongLong());
    // The JSON form is copied by SQLite itself, byte for byte.
    QSqlQuery copy(db);
    copy.prepare(QStringLiteral(
        "INSERT INTO prices(id, position, json) SELECT ?, ?, json FROM prices_by_position WHERE position = ?"));
    for (qsizetype index = 0; index < places.size(); ++index) {
        copy.bindValue(0, positionalPriceId(places[index]));
        copy.bindValue(1, index);
        copy.bindValue(2, places[index]);
        run(copy);
    }
    exec(db, "DROP TABLE prices_by_position");
}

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
    // An archive brought over from the earlier layout or from another store keeps its numbers as
    // they were, repeats included.
    writeOffers(db, changes.offers, stamp, !changes.completesMigration && !changes.keepsNumbers);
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
