#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QList>
#include <QPageSize>
#include <QString>

#include <functional>

namespace merivo::platform {

// The system print dialog for a PDF, and rasterising PDF pages into images.
class Printing {
public:
    static constexpr const char* serviceName = "merivo.Printing";
    virtual ~Printing() = default;
    // Shows the print dialog for the document that `build` returns for a page format; completes when
    // the dialog is closed, telling whether the document was printed. Throws ServiceError.
    virtual QCoro::Task<bool> layoutPdf(QString jobName, std::function<QByteArray(const QPageSize&)> build) = 0;
    // The given pages of a PDF as images at `dpi`, composited on white. Throws ServiceError.
    virtual QCoro::Task<QList<QImage>> raster(QByteArray pdf, QList<int> pages, double dpi) = 0;
};

} // namespace merivo::platform
