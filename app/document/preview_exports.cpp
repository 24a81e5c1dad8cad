// The four exports of the preview screen. Each builds what it needs from copies taken before its
// first pause, so that one still running after the screen has closed touches nothing of it.
//
// No temporary with a destructor is written inside a co_await expression: GCC 12 does not
// destroy such temporaries correctly across a suspension.

#include "preview_page.h"

#include "core/catalogue.h"
#include "core/errors.h"
#include "export_texts.h"
#include "offer_document.h"
#include "platform/service_error.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QImageWriter>
#include <QPainter>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace merivo {

namespace {

const QString exportFolder = QStringLiteral("Merivo"); // the Downloads sub-folder and the album
constexpr double jpgDpi = 150;
constexpr int jpgQuality = 95;

// The description of the error being handled: the program's own errors read "Exception: ...".
QString currentErrorDescription() {
    try {
        throw;
    } catch (const Error& error) {
        return error.description();
    } catch (const platform::ServiceError& error) {
        return error.description();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("Exception: unknown error");
    }
}

QString failureMessage(const char* key) {
    return text::trc(key) + QStringLiteral(": ") + currentErrorDescription();
}

template <typename Service> Service* required(Service* service) {
    if (!service)
        throw Error(QStringLiteral("This export is not available on this computer."));
    return service;
}

bool stillShown(const QPointer<PreviewPage>& page) {
    return page && !page->isFinished();
}

struct BuiltPdf {
    QByteArray bytes;
    std::exception_ptr failure;
};

QByteArray encodeJpeg(const QImage& page) {
    QImage opaque = page;
    if (opaque.hasAlphaChannel()) { // a JPEG shows transparent paper as black
        opaque = QImage(page.size(), QImage::Format_RGB32);
        opaque.fill(Qt::white);
        QPainter painter(&opaque);
        painter.drawImage(0, 0, page);
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(jpgQuality);
    if (!writer.write(opaque))
        return {};
    return jpeg;
}

} // namespace

QString PreviewPage::_fileName(const QString& extension) const {
    return exportFileName(m_offer.number, extension);
}

QCoro::Task<QByteArray> PreviewPage::_makePdf() {
    QFuture<BuiltPdf> building = QtConcurrent::run([offer = m_offer.copy(), settings = m_settings] {
        try {
            return BuiltPdf{makeOfferPdf(offer, settings), nullptr};
        } catch (...) {
            return BuiltPdf{{}, std::current_exception()};
        }
    });
    BuiltPdf built = co_await building;
    if (built.failure)
        std::rethrow_exception(built.failure);
    co_return std::move(built.bytes);
}

QCoro::Task<QByteArray> PreviewPage::_captureJpg() {
    platform::Printing* printing = m_services.printing;
    QByteArray pdf = co_await _makePdf();
    const QList<int> firstPage{0};
    const QList<QImage> pages = co_await required(printing)->raster(std::move(pdf), firstPage, jpgDpi);
    if (pages.isEmpty() || pages.constFirst().isNull())
        throw Error(text::trc("jpgError") + QStringLiteral(": conversion failed."));
    QByteArray jpeg = encodeJpeg(pages.constFirst());
    if (jpeg.isEmpty())
        throw Error(text::trc("jpgError") + QStringLiteral(": file was not generated."));
    co_return jpeg;
}

QCoro::Task<> PreviewPage::_savePdf() {
    if (!beginExport(0))
        co_return;
    QPointer<PreviewPage> self(this);
    platform::DownloadsSaver* saver = m_services.downloads;
    QString fileName = _fileName(QStringLiteral("pdf"));
    QString mimeType = QStringLiteral("application/pdf");
    QString folder = exportFolder;
    QString message;
    try {
        QByteArray pdf = co_await _makePdf();
        const std::optional<platform::SavedFile> saved = co_await required(saver)->saveBytes(
            std::move(pdf), std::move(fileName), std::move(mimeType), std::move(folder));
        const bool located = saved && (saved->uri || saved->path);
        message = text::trc(located ? "pdfSaved" : "pdfNotSaved");
    } catch (...) {
        message = failureMessage("pdfError");
    }
    if (stillShown(self))
        endExport(message);
}

QCoro::Task<> PreviewPage::_print() {
    if (!beginExport(1))
        co_return;
    QPointer<PreviewPage> self(this);
    platform::Printing* printing = m_services.printing;
    QString jobName = offerHeading(m_offer.number);
    QString message;
    try {
        const QByteArray pdf = co_await _makePdf();
        // Whatever page format the printer asks for, it gets the A4 document built above.
        std::function<QByteArray(const QPageSize&)> document = [pdf](const QPageSize&) { return pdf; };
        co_await required(printing)->layoutPdf(std::move(jobName), std::move(document));
    } catch (...) {
        message = failureMessage("printError");
    }
    if (stillShown(self))
        endExport(message);
}

QCoro::Task<> PreviewPage::_saveJpg() {
    if (!beginExport(2))
        co_return;
    QPointer<PreviewPage> self(this);
    platform::GallerySaver* gallery = m_services.gallery;
    QString fileName = _fileName(QStringLiteral("jpg"));
    QString message;
    try {
        QByteArray jpeg = co_await _captureJpg();
        QString album = exportFolder;
        const bool allowed = co_await required(gallery)->hasAccess(album);
        if (!allowed)
            co_await gallery->requestAccess(album); // the save is tried whatever the answer
        co_await gallery->saveImage(std::move(jpeg), std::move(album), std::move(fileName));
        message = text::trc("jpgSaved");
    } catch (...) {
        message = failureMessage("jpgError");
    }
    if (stillShown(self))
        endExport(message);
}

QCoro::Task<> PreviewPage::_emailPdf() {
    if (!beginExport(3))
        co_return;
    QPointer<PreviewPage> self(this);
    platform::UrlLauncher* launcher = m_services.urlLauncher;
    QUrl compose = emailComposeUrl(offerHeading(m_offer.number), emailBody(m_offer.number));
    QString message;
    try {
        const bool opened = co_await required(launcher)->launch(std::move(compose));
        if (!opened)
            throw Error(QStringLiteral("Nije moguće otvoriti e-mail program."));
    } catch (...) {
        message = failureMessage("sendError");
    }
    if (stillShown(self))
        endExport(message);
}

} // namespace merivo
