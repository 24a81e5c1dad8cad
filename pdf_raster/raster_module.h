#pragma once

// The JPEG export as a module loaded at run time: the command-line tool loads Qt PDF and the
// libraries it pulls in (Qt Network, D-Bus, Kerberos, …) only when it is asked for a JPEG, so that
// writing a PDF starts quickly. The module lies beside the tool.

class QByteArray;
class QString;

namespace merivo::raster {

// The module's file name without its suffix (.so, .dll).
inline constexpr const char* moduleName = "merivo_raster";

// The entry point: `pageAsJpeg` of jpeg_export.h. Returns false with `whyNot` set on failure.
inline constexpr const char* pageAsJpegSymbol = "merivoPageAsJpeg";
using PageAsJpegFunction = bool (*)(const QByteArray& pdf, int index, QByteArray& jpeg, QString& whyNot);

} // namespace merivo::raster
