#include "qt_printing.h"

#include "new_file_writer.h"
#include "pdf_pages.h"
#include "pdf_printing.h"
#include "platform/service_error.h"

#include <QApplication>
#include <QCoroFuture>
#include <QPrintDialog>
#include <QPrinter>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace merivo::services {

namespace {

// Completes with the dialog's answer when it closes, or as cancelled when it goes away unanswered
// (its window closed under it). Unlike awaiting the signal with the dialog as context, the answer
// is not lost when the dialog deletes itself on closing.
QFuture<int> closingOf(QDialog* dialog) {
    auto promise = std::make_shared<QPromise<int>>();
    promise->start();
    auto answer = [promise](int result) {
        if (promise->future().isFinished())
            return;
        promise->addResult(result);
        promise->finish();
    };
    QObject::connect(dialog, &QDialog::finished, dialog, answer);
    QObject::connect(dialog, &QObject::destroyed, [answer] { answer(QDialog::Rejected); });
    return promise->future();
}

} // namespace

QCoro::Task<bool> QtPrinting::layoutPdf(QString jobName, std::function<QByteArray(const QPageSize&)> build) {
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    // For printing to a file the dialog proposes the document's name, less any extension, + ".pdf";
    // the job name ("OFFER 01/12.24") would lead into a folder "OFFER 01" that does not exist. While
    // the dialog is open the printer carries a name made safe as the savers make theirs; the job
    // itself keeps its own name.
    printer->setDocName(safeFileName(jobName) + QStringLiteral(".pdf"));
    printer->setPageSize(QPageSize(QPageSize::A4));

    auto* dialog = new QPrintDialog(printer.get(), QApplication::activeWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(jobName);
    // Futures are named, never temporaries inside co_await: GCC 12 destroys those twice.
    QFuture<int> closing = closingOf(dialog);
    dialog->open();
    const int answer = co_await closing;
    if (answer != QDialog::Accepted)
        co_return false;
    printer->setDocName(jobName);

    QByteArray pdf = build(printer->pageLayout().pageSize());
    QFuture<platform::ServiceFailure> printing =
        QtConcurrent::run([printer, pdf = std::move(pdf)] { return printPdfPages(pdf, *printer); });
    const platform::ServiceFailure failure = co_await printing;
    if (failure.failed())
        throw failure.error();
    co_return true;
}

QCoro::Task<QList<QImage>> QtPrinting::raster(QByteArray pdf, QList<int> pages, double dpi) {
    struct Rasters {
        QList<QImage> images;
        platform::ServiceFailure failure;
    };
    QFuture<Rasters> rasterising = QtConcurrent::run([pdf = std::move(pdf), pages, dpi] {
        Rasters rasters;
        const raster::PdfPages document(pdf);
        if (document.pageCount() <= 0) {
            rasters.failure = {"printNotPdf", QStringLiteral("The document could not be read as a PDF.")};
            return rasters;
        }
        for (int page : pages) {
            if (page < 0 || page >= document.pageCount())
                continue; // pages the document lacks give no picture
            QString whyNot;
            QImage picture = document.render(page, dpi, &whyNot);
            if (picture.isNull()) {
                rasters.failure = {nullptr, whyNot};
                break;
            }
            rasters.images.append(std::move(picture));
        }
        return rasters;
    });
    const Rasters result = co_await rasterising;
    if (result.failure.failed())
        throw result.failure.error();
    co_return result.images;
}

} // namespace merivo::services
