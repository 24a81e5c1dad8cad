#pragma once

#include "platform/database_choice.h"
#include "server_schema.h"

namespace merivo::services {

// Connects to `server` as the settings screen's "Test connection" does and says what it found:
// whether anything answers at all, whether the user, password and database are accepted, which
// version of the archive the server holds, against the last of `steps`, and whether the user may
// read it, save to it, and do what the first start will (set it up or upgrade it). Blocks; run it
// on a worker thread.
platform::ConnectionReport checkServerConnection(const platform::SharedServer& server, const QString& password,
                                                 const QList<SchemaStep>& steps = serverSchemaSteps());

// Whether anything accepts connections at the server's address (a TCP port, or a Unix socket
// when the host is a folder), asked without libpq so the answer does not depend on the language
// its messages are in.
bool serverAnswers(const platform::SharedServer& server, int timeoutMs = 5000);

} // namespace merivo::services
