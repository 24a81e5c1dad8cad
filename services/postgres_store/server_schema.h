#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace merivo::services {

// One step of the shared archive's schema: the statements that bring it from the version before
// to `version`. A step runs in one transaction together with its entry in merivo_schema.
struct SchemaStep {
    int version = 0;
    QList<const char*> statements;
};

// Every step, oldest first; the last one's version is the version this program works with.
const QList<SchemaStep>& serverSchemaSteps();
int currentServerSchemaVersion();

// The archive's version on the server: 0 when none of Merivo's tables exist yet.
// Throws ServerConnectionFailure.
int serverSchemaVersion(QSqlDatabase& db);

// A server archive written by a newer Merivo: this one must not touch it.
struct NewerServerSchema {
    int version = 0;
};

// Brings the archive up to the last of `steps`, each step in its own transaction. Programs that
// start at the same time wait for each other, and each step runs once; a step holds the archive
// alone (archive_lock.h). Throws ServerConnectionFailure (the failed step left nothing behind),
// NewerServerSchema or ArchiveBusy.
void migrateServerSchema(QSqlDatabase& db, const QList<SchemaStep>& steps = serverSchemaSteps());

} // namespace merivo::services
