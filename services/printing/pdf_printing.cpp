#include "pdf_printing.h"

#include "pdf_pages.h"

#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace merivo::services {

namespace {

// Text printed from a raster stays crisp at 600 dpi; beyond that a page costs memory, not quality.
constexpr int maxPrintDpi = 600;

// The pages to print, 0-based, in the order the dialog asked for.
QList<int> chosenPages(const QPrinter& printer, int pageCount) {
    int first = 0;
    int last = pageCount - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage() - 1;
        last = std::min(last, printer.toPage() - 1);
    }
    QList<int> pages;
    for (int page = first; page <= last; ++page)
        pages.append(page);
    if (printer.pageOrder() == QPrinter::LastPageFirst)
        std::reverse(pages.begin(), pages.end());
    return pages;
}

// The page's picture scaled to fit the paper, aspect kept, centred.
QRectF fittedOnPaper(const QSize& picture, const QRectF& paper) {
    const QSizeF fitted = QSizeF(picture).scaled(paper.size(), Qt::KeepAspectRatio);
    return QRectF(paper.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
}

} // namespace

platform::ServiceFailure printPdfPages(const QByteArray& pdf, QPrinter& printer) {
    const raster::PdfPages document(pdf);
    if (document.pageCount() <= 0)
        return {"printUnreadable", QStringLiteral("The document could not be read for printing.")};
    const QList<int> pages = chosenPages(printer, document.pageCount());
    if (pages.isEmpty())
        return {"printPagesMissing", QStringLiteral("The chosen pages are not in the document.")};

    printer.setFullPage(true); // the PDF brings its own margins
    QPainter painter;
    if (!painter.begin(&printer))
        return {"printerNotStarted", QStringLiteral("The printer could not be started.")};
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int dpi = std::clamp(printer.resolution(), 72, maxPrintDpi);
    bool firstPage = true;
    for (int page : pages) {
        if (!firstPage && !printer.newPage()) {
            painter.end();
            return {"printerRefusedPage", QStringLiteral("The printer did not take the next page.")};
        }
        firstPage = false;
        QString whyNot;
        const QImage picture = document.render(page, dpi, &whyNot);
        if (picture.isNull()) {
            painter.end();
            return {nullptr, whyNot};
        }
        painter.drawImage(fittedOnPaper(picture.size(), printer.paperRect(QPrinter::DevicePixel)), picture);
    }
    if (!painter.end())
        return {"printerNotFinished", QStringLiteral("The printer did not finish the document.")};
    return {};
}

} // namespace merivo::services
