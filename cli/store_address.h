#pragma once

#include "platform/database_choice.h"

#include <QString>

#include <optional>
#include <variant>

namespace merivo::cli {

// What --store names: a local store file, or the firm's shared server as
// postgresql://user@host[:port][/database][?sslmode=require]. A password in the address is
// refused: it would stay in the shell's history and in process lists. The password comes from
// the desktop's keyring or ~/.pgpass, as for the program.
struct StoreAddress {
    QString file;
    std::optional<platform::SharedServer> server;
};

// The address, or why it cannot be used. The reason never repeats the address itself.
std::variant<StoreAddress, QString> readStoreAddress(const QString& text);

} // namespace merivo::cli
