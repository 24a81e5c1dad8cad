#include "server_schema.h"

#include "archive_lock.h"
#include "server_connection.h"

#include <QSqlQuery>
#include <QVariant>

namespace merivo::services {

namespace {

// Taken for the length of each step's transaction, so two programs never migrate at once. The
// number is Merivo's own; other programs on the same database do not use it.
constexpr qint64 migrationLockKey = 0x4D657269766F01; // "Merivo" 1
// How long a step waits for a whole-archive change (an import) to finish.
constexpr std::chrono::milliseconds migrationWait{10000};

// The first layout mirrors the local SQLite store's, so records move between the two unchanged.
// Each change of a row tells every program listening on `merivo_changes` which table changed.
const QList<SchemaStep> steps = {
    {1,
     {
         "CREATE TABLE offers(id text PRIMARY KEY, position bigint NOT NULL, revision bigint NOT NULL, "
         "changed_at timestamptz NOT NULL, changed_by text NOT NULL DEFAULT '', number text NOT NULL, "
         "date text NOT NULL, time text NOT NULL, client text NOT NULL, object text NOT NULL, "
         "currency text NOT NULL, grand_total double precision, status text NOT NULL, json text NOT NULL)",
         "CREATE INDEX offers_in_list_order ON offers(position)",
         "CREATE INDEX offers_by_number ON offers(number)",
         "CREATE TABLE prices(position integer PRIMARY KEY, json text NOT NULL)",
         "CREATE TABLE settings(id integer PRIMARY KEY CHECK (id = 1), json text NOT NULL)",
         "CREATE TABLE set_aside(id bigserial PRIMARY KEY, key text NOT NULL, value text NOT NULL, "
         "reason text NOT NULL, set_aside_at timestamptz NOT NULL)",
         "CREATE FUNCTION merivo_announce_change() RETURNS trigger LANGUAGE plpgsql AS $$ "
         "BEGIN PERFORM pg_notify('merivo_changes', TG_TABLE_NAME); RETURN NULL; END $$",
         "CREATE TRIGGER offers_announce AFTER INSERT OR UPDATE OR DELETE ON offers "
         "FOR EACH STATEMENT EXECUTE FUNCTION merivo_announce_change()",
         "CREATE TRIGGER prices_announce AFTER INSERT OR UPDATE OR DELETE ON prices "
         "FOR EACH STATEMENT EXECUTE FUNCTION merivo_announce_change()",
         "CREATE TRIGGER settings_announce AFTER INSERT OR UPDATE OR DELETE ON settings "
         "FOR EACH STATEMENT EXECUTE FUNCTION merivo_announce_change()",
     }},
    // Price entries keyed by id, with their place as a column: a colleague's insertion or removal
    // moves the places, never which entry a save writes. Existing entries get ids in their order.
    {2,
     {
         "ALTER TABLE prices ADD COLUMN id text",
         "UPDATE prices SET id = gen_random_uuid()::text",
         "ALTER TABLE prices DROP CONSTRAINT prices_pkey",
         "ALTER TABLE prices ALTER COLUMN id SET NOT NULL",
         "ALTER TABLE prices ADD PRIMARY KEY (id)",
         "CREATE INDEX prices_in_list_order ON prices(position)",
     }},
};

bool hasVersionTable(QSqlDatabase& db) {
    QSqlQuery query(db);
    prepareStatement(query, QStringLiteral("SELECT to_regclass(?) IS NOT NULL"));
    query.addBindValue(QStringLiteral("merivo_schema"));
    runStatement(query);
    return query.next() && query.value(0).toBool();
}

void rollback(QSqlDatabase& db) {
    QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
}

} // namespace

const QList<SchemaStep>& serverSchemaSteps() {
    return steps;
}

int currentServerSchemaVersion() {
    return steps.constLast().version;
}

int serverSchemaVersion(QSqlDatabase& db) {
    if (!hasVersionTable(db))
        return 0;
    QSqlQuery query(db);
    prepareStatement(query, QStringLiteral("SELECT coalesce(max(version), 0) FROM merivo_schema"));
    runStatement(query);
    return query.next() ? query.value(0).toInt() : 0;
}

void migrateServerSchema(QSqlDatabase& db, const QList<SchemaStep>& schemaSteps) {
    const int target = schemaSteps.constLast().version;
    for (const SchemaStep& step : schemaSteps) {
        // Explicit BEGIN/COMMIT: Qt's transaction() would not let a failed statement end it.
        runStatement(db, QStringLiteral("BEGIN"));
        try {
            QSqlQuery lock(db);
            prepareStatement(lock, QStringLiteral("SELECT pg_advisory_xact_lock(?)"));
            lock.addBindValue(migrationLockKey);
            runStatement(lock);
            if (!hasVersionTable(db))
                runStatement(db, QStringLiteral("CREATE TABLE merivo_schema(version integer PRIMARY KEY, "
                                                "migrated_at timestamptz NOT NULL DEFAULT now(), "
                                                "by_program text NOT NULL DEFAULT '')"));
            const int version = serverSchemaVersion(db);
            if (version > target)
                throw NewerServerSchema{version};
            if (version >= step.version) {
                runStatement(db, QStringLiteral("COMMIT"));
                continue;
            }
            // A step changes the archive as a whole: never in the middle of an import.
            holdArchiveAloneForTransaction(db, migrationWait);
            for (const char* statement : step.statements)
                runStatement(db, QString::fromUtf8(statement));
            QSqlQuery record(db);
            prepareStatement(record, QStringLiteral("INSERT INTO merivo_schema(version, by_program) VALUES(?, ?)"));
            record.addBindValue(step.version);
            record.addBindValue(QStringLiteral("Merivo"));
            runStatement(record);
            runStatement(db, QStringLiteral("COMMIT"));
        } catch (...) {
            rollback(db);
            throw;
        }
    }
}

} // namespace merivo::services
