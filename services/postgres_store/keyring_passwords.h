#pragma once

#include "platform/database_choice.h"
#include "server_connection.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace merivo::services {

// Passwords for the shared server in the desktop's keyring (GNOME Keyring, KWallet) through
// QtKeychain, under the service "Merivo" and one key per user, server and database. Never kept
// anywhere else: without a keyring nothing is kept, and ~/.pgpass remains the way to give one.
// Runs on the interface thread (the keyring is spoken to over D-Bus through its event loop).
QString keyringKey(const platform::SharedServer& server);
// The kept password; nothing when none is kept or no keyring runs.
QCoro::Task<std::optional<QString>> readKeyringPassword(platform::SharedServer server);
// The same for a command-line run, before its event loop runs: waits at most `timeoutMs`.
std::optional<QString> readKeyringPasswordNow(const platform::SharedServer& server, int timeoutMs = 3000);
// The same for the program's start: asks the keyring now, without waiting (waiting would run the
// interface thread's event loop, and with it the application, before its services are all
// registered). The source it returns gives the answer on the thread that connects, waiting for
// it until `timeoutMs` after the asking; no answer by then reads as no password (~/.pgpass).
PasswordSource askKeyringPassword(const platform::SharedServer& server, int timeoutMs = 3000);
// Whether the keyring took it.
QCoro::Task<bool> writeKeyringPassword(platform::SharedServer server, QString password);

} // namespace merivo::services
