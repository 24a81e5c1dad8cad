#pragma once

#include "platform/state_store.h"
#include "server_connection.h"

#include <QString>

namespace merivo::services {

// What a refused or broken statement on the shared server means to the user, as the local store
// says it: a cause the user can act on (no right to change the archive, a full disk on the server,
// another program holding what was needed, damaged data) read from the server's error code
// (SQLSTATE), so it does not depend on the language the server speaks in.
platform::StoreProblem::Cause causeOfServerError(const QString& sqlState);

// True when the error says the connection itself broke (or the server is shutting down or
// starting), rather than that the server refused what was asked.
bool serverErrorLostTheConnection(const QString& sqlState);

// The problem the store reports for `failure`: Unreachable when the server did not answer or went
// away mid-statement, since it may well answer when asked again; otherwise `otherwise`, with the
// cause the server's error code names.
platform::StoreProblem serverProblem(const ServerConnectionFailure& failure, platform::StoreProblem::Kind otherwise);

} // namespace merivo::services
