#pragma once

#include "core/company_settings.h"
#include "core/data_file.h"

#include <QByteArray>
#include <QImage>

#include <optional>

namespace merivo {

// The logo's bytes for the printed document, the first rule that applies winning: the settings'
// Base64 logo data; else the file named by the logo path, when it exists; else the program's icon.
// Invalid Base64 or a file that is not read (unreadable, not a regular file, over the size limit)
// give no logo at all, with the reason (no falling back to the next rule).
DataFile loadLogoBytes(const CompanySettings& settings);

// The logo the screen shows: the Base64 logo data when it decodes, otherwise the program's icon.
// The screen never reads the logo path.
QImage previewLogo(const CompanySettings& settings);

// The program's icon, the logo of a company that has set none. Empty when it cannot be read.
QByteArray appIconBytes();

// An image in memory decoded by the decoder its first bytes name. Only bytes of no known kind are
// offered to every decoder in turn, which loads every image plug-in Qt has (a dozen libraries).
// Null when the bytes are no readable image.
QImage decodeImageBytes(const QByteArray& bytes);

} // namespace merivo
