#pragma once

#include "render_command.h"

namespace merivo::cli {

// backup, restore, export or import.
bool isStoreCommand(const QString& command);

// The part of `merivo --help` about the store commands.
QString storeHelpText();

// Runs `merivo backup|restore|export|import ...` with the arguments after the program name.
Outcome runStoreCommand(const QStringList& arguments);

} // namespace merivo::cli
