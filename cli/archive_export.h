#pragma once

#include "render_command.h"

#include <QStringList>

namespace merivo::cli {

// Whether the arguments ask for the whole archive (`merivo pdf --all ...`).
bool isArchiveExport(const QStringList& arguments);

// Runs `merivo pdf --all --output FOLDER [--store PATH] [--language CODE]`: one PDF for each stored
// offer, named as the program's PDF export names it, never over an existing file, built on every
// core, with a progress line on standard error. An offer that cannot be read or built is reported
// and skipped; the others are written.
Outcome runArchiveExport(const QStringList& arguments);

} // namespace merivo::cli
