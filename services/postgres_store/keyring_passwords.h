#pragma once

#include "platform/database_choice.h"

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
// The same for the program's start, before its event loop runs: waits at most `timeoutMs`.
std::optional<QString> readKeyringPasswordNow(const platform::SharedServer& server, int timeoutMs = 3000);
// Whether the keyring took it.
QCoro::Task<bool> writeKeyringPassword(platform::SharedServer server, QString password);

} // namespace merivo::services
