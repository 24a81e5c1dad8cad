#include "connection_check_rights.h"

#include "server_connection.h"

#include <QSqlQuery>
#include <QVariant>

namespace merivo::services {

namespace {

bool askServer(QSqlDatabase& db, const QString& sql) {
    QSqlQuery query(db);
    prepareStatement(query, sql);
    runStatement(query);
    return query.next() && query.value(0).toBool();
}

} // namespace

bool archiveHiddenFromUser(QSqlDatabase& db) {
    // The catalogue lists every table to every role; the search path leaves out the schemas the
    // role has no USAGE on.
    return askServer(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_catalog.pg_class c "
                                        "WHERE c.relname = 'merivo_schema' AND c.relkind IN ('r', 'p') "
                                        "AND NOT has_schema_privilege(c.relnamespace, 'USAGE'))"));
}

bool userMayReadArchive(QSqlDatabase& db) {
    // A table that is missing is the schema's concern, not the role's: it counts as readable here.
    return askServer(db, QStringLiteral("SELECT coalesce(bool_and(has_table_privilege(t, 'SELECT')), true) "
                                        "FROM unnest(ARRAY[to_regclass('offers'), to_regclass('prices'), "
                                        "to_regclass('settings')]) AS t WHERE t IS NOT NULL"));
}

bool userMayWriteArchive(QSqlDatabase& db) {
    // The rights each table's writes in a save take, one by one: the server's function says yes
    // when any one of a list of rights is held. The settings row is never deleted; the advisory
    // locks a save takes and the change announcements its triggers send are open to every role.
    return askServer(db, QStringLiteral("SELECT coalesce(bool_and(has_table_privilege(to_regclass(t), p)), true) "
                                        "FROM (VALUES ('offers', 'INSERT'), ('offers', 'UPDATE'), "
                                        "('offers', 'DELETE'), ('prices', 'INSERT'), ('prices', 'UPDATE'), "
                                        "('prices', 'DELETE'), ('settings', 'INSERT'), ('settings', 'UPDATE')) "
                                        "AS w(t, p) WHERE to_regclass(t) IS NOT NULL"));
}

bool userMaySetUpArchive(QSqlDatabase& db) {
    // current_schema() is NULL when no schema of the search path is usable: the server then has
    // nowhere to create anything.
    return askServer(db, QStringLiteral("SELECT coalesce(has_schema_privilege(current_schema(), 'CREATE'), false)"));
}

bool userMayUpgradeArchive(QSqlDatabase& db) {
    // The version table stands for the archive: setting up creates it and the archive's tables
    // together, as one role.
    return askServer(db, QStringLiteral("SELECT coalesce(bool_and(pg_has_role(c.relowner, 'USAGE') "
                                        "AND has_schema_privilege(c.relnamespace, 'CREATE')), false) "
                                        "FROM pg_catalog.pg_class c WHERE c.oid = to_regclass('merivo_schema')"));
}

} // namespace merivo::services
