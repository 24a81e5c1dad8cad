#pragma once

#include "platform/state_store.h"

#include <QDateTime>
#include <QSqlError>
#include <QString>

class QSqlDatabase;
class QSqlQuery;

// The SQL the SQLite store runs, with failures raised as exceptions inside the store; its public
// calls turn them into values.
namespace merivo::services::sqlite {

struct SqlFailure {
    QString description;
    bool notADatabase = false; // the file is not an SQLite database at all
    platform::StoreProblem::Cause cause = platform::StoreProblem::Cause::Other;
};

// A written row was not at the revision the write named (kind Conflict, with the row as it is
// stored now), or a new offer's number is another offer's (kind NumberTaken).
struct Conflict {
    platform::StoreProblem problem;
};

QString describe(const QSqlError& error);
SqlFailure failureOf(const QSqlError& error);

// Runs a prepared query, or prepares and runs `sql`. Raise SqlFailure.
void run(QSqlQuery& query);
void run(QSqlQuery& query, const QString& sql);
void exec(QSqlDatabase& db, const char* sql);
// Ends an open transaction without keeping it; harmless when none is open.
void rollback(QSqlDatabase& db);

int userVersion(QSqlDatabase& db);
bool hasTable(QSqlDatabase& db, const QString& name);

// What an SQLite file holds, as far as this program is concerned.
enum class FileLayout {
    Blank,   // no tables and no layout version: a new, empty database (or an empty file)
    Earlier, // one JSON text per key in `preferences` (layout versions 0 and 1)
    Rows,    // a row per record (versions 2 up to the current one)
    Newer,   // this program's tables under a layout version it does not know
    Foreign, // another program's database: none of this program's layouts
};
FileLayout layoutOf(QSqlDatabase& db);

// The price entries in list order.
QList<platform::PriceRow> readPrices(QSqlDatabase& db);

// The id the entry at `position` of a version 2 file is read under and stored under when the
// file is brought up to date: the same every time, so what was read before names the same entry.
QString positionalPriceId(qint64 position);
// Turns version 2's price entries, keyed by their place, into entries keyed by id (in the same
// order, their JSON forms copied as they are), inside the caller's transaction.
void givePricesIds(QSqlDatabase& db);

// Writes the changes inside the caller's transaction; `now` stamps the offer rows written.
void writeChanges(QSqlDatabase& db, const platform::StoreChanges& changes, const QDateTime& now);

} // namespace merivo::services::sqlite
