#pragma once

#include <QSqlDatabase>

namespace merivo::services {

// What the user's role may do with the archive, asked of the server's own privilege functions
// before the user switches, so "Test connection" never promises a set-up or an upgrade the first
// start would then be refused. Each throws ServerConnectionFailure.

// Whether an archive's version table exists in a schema this role may not even look into: the
// server then hides it, and the database only seems empty.
bool archiveHiddenFromUser(QSqlDatabase& db);

// Whether the role may read each table a start loads (the offers, the price list, the settings);
// an administrator may have granted reading the archive's version but not the rest.
bool userMayReadArchive(QSqlDatabase& db);

// Whether the role may make every change a save makes: add, change and remove offers and price
// entries, and add or change the settings row (its read before a merge locks it, which takes the
// right to change it too). Reading alone, as a bookkeeper may be granted, lets the archive open
// and then has every save refused.
bool userMayWriteArchive(QSqlDatabase& db);

// Whether the role may create the archive's tables where an unqualified CREATE TABLE puts them:
// the first schema of its search path that it may use, which it must also be allowed to create in.
bool userMaySetUpArchive(QSqlDatabase& db);

// Whether the role may bring an existing archive up to date: altering the archive's tables takes
// their owner's rights (the role that set the archive up, or a role that is a member of it), and
// the new tables and indexes need the right to create in the archive's schema.
bool userMayUpgradeArchive(QSqlDatabase& db);

} // namespace merivo::services
