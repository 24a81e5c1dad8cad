#pragma once

#include "core/company_settings.h"

#include <QByteArray>
#include <QImage>

#include <optional>

namespace merivo {

// The logo's bytes for the printed document, the first rule that applies winning: the settings'
// Base64 logo data; else the file named by the logo path, when it exists; else the program's icon.
// Invalid Base64 or an unreadable file give no logo at all (no falling back to the next rule).
std::optional<QByteArray> loadLogoBytes(const CompanySettings& settings);

// The logo the screen shows: the Base64 logo data when it decodes, otherwise the program's icon.
// The screen never reads the logo path.
QImage previewLogo(const CompanySettings& settings);

// The program's icon, the logo of a company that has set none. Empty when it cannot be read.
QByteArray appIconBytes();

} // namespace merivo
