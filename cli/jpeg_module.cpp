#include "jpeg_module.h"

#include "core/errors.h"
#include "raster_module.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QString>

namespace merivo::cli {

QByteArray pageAsJpeg(const QByteArray& pdf, int index) {
    // Beside the tool, never through the library search path: the module must be this build's.
    QLibrary module(QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(raster::moduleName));
    const auto function = reinterpret_cast<raster::PageAsJpegFunction>(module.resolve(raster::pageAsJpegSymbol));
    if (!function)
        throw Error(QStringLiteral("the JPEG export is not available: %1").arg(module.errorString()));
    QByteArray jpeg;
    QString whyNot;
    if (!function(pdf, index, jpeg, whyNot))
        throw Error(whyNot);
    return jpeg;
}

} // namespace merivo::cli
