// The four exports of the preview screen. Each builds what it needs from copies taken before its
// first pause, so that one still running after the screen has closed touches nothing of it.
//
// No temporary with a destructor is written inside a co_await expression: GCC 12 does not
// destroy such temporaries correctly across a suspension.

#include "preview_page.h"

#include "core/catalogue.h"
#include "core/errors.h"
#include "export_texts.h"
#include "jpeg_export.h"
#include "offer_document.h"
#include "platform/service_error.h"
#include "ui/service_error_text.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace merivo {

namespace {

const QString exportFolder = QStringLiteral("Merivo"); // the Downloads sub-folder and the album
const QString pdfMimeType = QStringLiteral("application/pdf");

// The description of the error being handled: the program's own errors read "Exception: ...".
QString currentErrorDescription() {
    try {
        throw;
    } catch (const Error& error) {
        return error.description();
    } catch (const platform::ServiceError& error) {
        return ui::serviceErrorText(error);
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
        throw Error(text::trc("exportUnavailable"));
    return service;
}

bool stillShown(const QPointer<PreviewPage>& page) {
    return page && !page->isFinished();
}

struct BuiltPdf {
    QByteArray bytes;
    std::exception_ptr failure;
};

// Where a saved PDF went on this computer's disk, when the saver tells it; empty otherwise.
QString localPathOf(const std::optional<platform::SavedFile>& saved) {
    if (!saved)
        return {};
    if (saved->path && !saved->path->isEmpty())
        return *saved->path;
    if (saved->uri) {
        const QUrl uri(*saved->uri);
        if (uri.isLocalFile())
            return uri.toLocalFile();
    }
    return {};
}

// The name the user will find the saved file under: the saver's, which may differ from the one asked
// for ("ponuda (2).pdf"), else the last part of its path, else the name asked for.
QString savedFileName(const std::optional<platform::SavedFile>& saved, const QString& asked) {
    if (saved && saved->fileName && !saved->fileName->isEmpty())
        return *saved->fileName;
    const QString path = localPathOf(saved);
    return path.isEmpty() ? asked : QFileInfo(path).fileName();
}

} // namespace

void PreviewPage::markSent() {
    if (m_offer.status == OfferStatus::draft)
        m_offer.status = OfferStatus::sent;
}

QString PreviewPage::_fileName(const QString& extension) const {
    return exportFileName(m_offer.number, extension);
}

QCoro::Task<QByteArray> PreviewPage::_makePdf() {
    // The language is taken here, on the interface thread that changes it, and handed to the worker.
    QFuture<BuiltPdf> building =
        QtConcurrent::run([offer = m_offer.copy(), settings = m_settings, language = currentAppLanguage] {
            try {
                return BuiltPdf{makeOfferPdf(offer, settings, language), nullptr};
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
    const QList<QImage> pages = co_await required(printing)->raster(std::move(pdf), firstPage, raster::jpegDpi);
    if (pages.isEmpty() || pages.constFirst().isNull())
        throw Error(text::trc("jpgError") + QStringLiteral(": ") + text::trc("jpgNotConverted"));
    QByteArray jpeg = raster::encodeJpeg(pages.constFirst());
    if (jpeg.isEmpty())
        throw Error(text::trc("jpgError") + QStringLiteral(": ") + text::trc("jpgNotGenerated"));
    co_return jpeg;
}

QCoro::Task<> PreviewPage::_savePdf() {
    if (!beginExport(0))
        co_return;
    QPointer<PreviewPage> self(this);
    platform::DownloadsSaver* saver = m_services.downloads;
    const QString fileName = _fileName(QStringLiteral("pdf"));
    QString message;
    QString savedPath;
    try {
        QByteArray pdf = co_await _makePdf();
        const std::optional<platform::SavedFile> saved =
            co_await required(saver)->saveBytes(std::move(pdf), fileName, pdfMimeType, exportFolder);
        const bool located = saved && (saved->uri || saved->path);
        message = located ? savedMessage("pdfSaved", savedFileName(saved, fileName)) : text::trc("pdfNotSaved");
        savedPath = localPathOf(saved);
        if (located && stillShown(self))
            markSent();
    } catch (...) {
        message = failureMessage("pdfError");
    }
    if (stillShown(self))
        endExport(message, savedPath);
}

QCoro::Task<> PreviewPage::_print() {
    if (!beginExport(1))
        co_return;
    QPointer<PreviewPage> self(this);
    platform::Printing* printing = m_services.printing;
    QString jobName = offerHeading(m_offer.number);
    QString message;
    try {
        QByteArray pdf = co_await _makePdf();
        // Whatever page format the printer asks for, it gets the A4 document built above.
        std::function<QByteArray(const QPageSize&)> document = [pdf](const QPageSize&) { return pdf; };
        const bool printed = co_await required(printing)->layoutPdf(std::move(jobName), std::move(document));
        if (printed && stillShown(self))
            markSent();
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
    const QString fileName = _fileName(QStringLiteral("jpg"));
    QString message;
    QString savedPath;
    try {
        QByteArray jpeg = co_await _captureJpg();
        QString album = exportFolder;
        const bool allowed = co_await required(gallery)->hasAccess(album);
        if (!allowed)
            co_await gallery->requestAccess(album); // the save is tried whatever the answer
        savedPath = co_await gallery->saveImage(std::move(jpeg), std::move(album), fileName);
        message = savedMessage("jpgSaved", savedPath.isEmpty() ? fileName : QFileInfo(savedPath).fileName());
    } catch (...) {
        message = failureMessage("jpgError");
    }
    if (stillShown(self))
        endExport(message, savedPath);
}

QCoro::Task<> PreviewPage::_emailPdf() {
    if (!beginExport(3))
        co_return;
    QPointer<PreviewPage> self(this);
    platform::UrlLauncher* launcher = m_services.urlLauncher;
    platform::MailProgram* mailProgram = m_services.mailProgram;
    platform::DownloadsSaver* saver = m_services.downloads;
    const QString fileName = _fileName(QStringLiteral("pdf"));
    // Everything awaited below is made before the try block: GCC 12 may destroy locals of a block
    // with a co_await twice.
    platform::MailDraft draft{
        m_offer.clientEmail.trimmed(), offerHeading(m_offer.number), emailBody(m_offer.number), {}};
    QUrl compose = emailComposeUrl(draft.recipient, draft.subject, draft.body);
    std::optional<platform::SavedFile> saved;
    QByteArray pdf;
    bool attaching = false;
    bool opened = false;
    QString message;
    QString savedPath;
    try {
        // With a mail program the PDF goes along: saved as by "Save PDF", then attached.
        if (mailProgram && saver)
            attaching = co_await mailProgram->available();
        if (attaching) {
            pdf = co_await _makePdf();
            saved = co_await saver->saveBytes(std::move(pdf), fileName, pdfMimeType, exportFolder);
            savedPath = localPathOf(saved);
            if (savedPath.isEmpty())
                throw Error(text::trc("pdfNotSaved"));
            draft.attachmentPath = savedPath;
            opened = co_await mailProgram->compose(draft);
            if (opened)
                message = savedMessage("pdfSaved", savedFileName(saved, fileName));
        }
        // Without one, or when it does not open: the web mail's compose page, whose text tells where
        // the PDF is.
        if (!opened)
            opened = co_await required(launcher)->launch(compose);
        if (!opened)
            throw Error(text::trc("emailProgramFailed"));
        if (stillShown(self))
            markSent();
    } catch (...) {
        message = failureMessage("sendError");
    }
    if (stillShown(self))
        endExport(message, savedPath);
}

void PreviewPage::_showInFolder(const QString& savedPath) {
    platform::UrlLauncher* launcher = m_services.urlLauncher;
    if (!launcher)
        return;
    // The folder opens in the desktop's file manager.
    launcher->launch(QUrl::fromLocalFile(QFileInfo(savedPath).absolutePath()));
}

} // namespace merivo
