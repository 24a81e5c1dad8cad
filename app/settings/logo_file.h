#pragma once

#include <QString>

namespace merivo::settings {

// The text shown after a failed logo pick, followed by the failure's description.
QString logoErrorPrefix();
QString logoLoadedMessage();

// Reads a picked logo file and returns its bytes, unchanged, as standard Base64 (the form the
// settings store). The bytes must decode as an image: a file that does not would make every
// document with this logo fail later, so it is refused here, where the user can pick another.
// Throws merivo::Error when the file is empty, unreadable or not an image.
QString readLogoFile(const QString& path);

} // namespace merivo::settings
