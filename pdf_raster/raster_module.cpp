// The entry point of the loadable JPEG export (see raster_module.h).

#include "raster_module.h"
#include "jpeg_export.h"

#include <QtGlobal>

#include <type_traits>

extern "C" Q_DECL_EXPORT bool merivoPageAsJpeg(const QByteArray& pdf, int index, QByteArray& jpeg, QString& whyNot) {
    static_assert(std::is_same_v<decltype(&merivoPageAsJpeg), merivo::raster::PageAsJpegFunction>);
    jpeg = merivo::raster::pageAsJpeg(pdf, index, &whyNot);
    return !jpeg.isEmpty();
}
