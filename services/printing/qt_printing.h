#pragma once

#include "platform/printing.h"

namespace merivo::services {

// Printing through the system's print dialog, and rasterising PDF pages, with Qt. The dialog is
// opened without blocking; the pages are drawn for the printer on a worker thread.
class QtPrinting final : public platform::Printing {
public:
    QCoro::Task<bool> layoutPdf(QString jobName, std::function<QByteArray(const QPageSize&)> build) override;
    QCoro::Task<QList<QImage>> raster(QByteArray pdf, QList<int> pages, double dpi) override;
};

} // namespace merivo::services
