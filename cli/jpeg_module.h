#pragma once

#include <QByteArray>

namespace merivo::cli {

// Page `index` (from 0) of a PDF as the program's JPEG export makes it, through the raster module
// beside the tool, which is loaded only now. Throws merivo::Error when the module is missing or
// the page cannot be drawn.
QByteArray pageAsJpeg(const QByteArray& pdf, int index);

} // namespace merivo::cli
