#pragma once

#include "platform/database_choice.h"

#include <QString>

namespace merivo::services {

// Sorts a failed connection's message from libpq or the server into what the user can act on.
// libpq gives no error code for a failed connection, only its words; these are PostgreSQL's
// English ones, which Debian's server sends unless it was set up in another language. Anything
// not recognised stays `Other`, and the user sees the server's own words.
platform::ConnectionVerdict verdictForConnectionFailure(const QString& message);

// The password file libpq reads (PGPASSFILE, else ~/.pgpass) when it exists but is readable or
// writable by others: libpq then ignores it, and a password put there would seem to be lost.
// Empty when there is no such problem.
QString unsafePasswordFile();

} // namespace merivo::services
