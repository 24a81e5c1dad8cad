/*
 * Coroutine services that a test steers through public fields, set beforehand and read afterwards.
 * Calls that keep a record do so first, then wait if they have a HeldCall, then throw if a failure
 * text is set, and otherwise return the preset answer. A held or failed call is therefore already
 * on record, and a failure lasts until its text is cleared. The URL launcher and the mail program
 * have no failure text and report through their bool results alone.
 */
#pragma once

#include "held_call.h"
#include "platform/downloads_saver.h"
#include "platform/gallery_saver.h"
#include "platform/mail_program.h"
#include "platform/printing.h"
#include "platform/service_error.h"
#include "platform/url_launcher.h"

#include <QList>

// Fakes of the services the preview's exports call: each records what it was given, answers
// what the test sets, can be told to fail with a description, and can hold its call.
namespace merivo::test {

class FakeDownloadsSaver final : public platform::DownloadsSaver {
public:
    struct Call {
        QByteArray bytes;
        QString fileName;
        QString mimeType;
        QString subFolder;
    };
    QList<Call> calls;
    std::optional<platform::SavedFile> answer = platform::SavedFile{
        QStringLiteral("saved.pdf"), QStringLiteral("file:///saved.pdf"), QStringLiteral("/saved.pdf")};
    QString failure;
    HeldCall held;

    // The arguments are taken by value so that they live in the coroutine and outlast a wait.
    QCoro::Task<std::optional<platform::SavedFile>> saveBytes(QByteArray bytes, QString fileName, QString mimeType,
                                                              QString subFolder) override {
        calls.append({bytes, fileName, mimeType, subFolder});
        // The failure and the answer are read only after the wait, so a test can still change them
        // while the call is held.
        co_await held.pass();
        if (!failure.isEmpty())
            throw platform::ServiceError(failure);
        co_return answer;
    }
};

class FakeGallerySaver final : public platform::GallerySaver {
public:
    struct Save {
        QByteArray bytes;
        QString album;
        QString fileName;
    };
    QList<Save> saves;
    bool access = true;
    int accessRequests = 0;
    QString failure;

    QCoro::Task<bool> hasAccess(QString album) override {
        Q_UNUSED(album);
        co_return access;
    }
    // Counts the request and refuses it whatever access says, so a test that needs access must set
    // that field beforehand.
    QCoro::Task<bool> requestAccess(QString album) override {
        Q_UNUSED(album);
        ++accessRequests;
        co_return false;
    }
    QCoro::Task<QString> saveImage(QByteArray bytes, QString album, QString fileName) override {
        saves.append({bytes, album, fileName});
        if (!failure.isEmpty())
            throw platform::ServiceError(failure);
        // Album "A" and file "b.jpg" give "/pictures/A/b.jpg"; nothing is written there.
        co_return QStringLiteral("/pictures/") + album + QLatin1Char('/') + fileName;
    }
};

class FakePrinting final : public platform::Printing {
public:
    struct PrintCall {
        QString jobName;
        QByteArray document; // what the build callback gave for A4
    };
    struct RasterCall {
        QByteArray pdf;
        QList<int> pages;
        double dpi = 0;
    };
    QList<PrintCall> printCalls;
    QList<RasterCall> rasterCalls;
    bool printed = true;
    QList<QImage> rasters;
    QString failure;
    HeldCall held;

    QCoro::Task<bool> layoutPdf(QString jobName, std::function<QByteArray(const QPageSize&)> build) override {
        // The document is built before the wait and the failure check, so its bytes can be
        // examined even when printing is held or fails. If build throws, no call is recorded.
        printCalls.append({jobName, build(QPageSize(QPageSize::A4))});
        co_await held.pass();
        if (!failure.isEmpty())
            throw platform::ServiceError(failure);
        co_return printed;
    }
    // The pages and dpi are recorded but do not shape the result: rasters is returned whole, so
    // the test must supply as many images as it wants back.
    QCoro::Task<QList<QImage>> raster(QByteArray pdf, QList<int> pages, double dpi) override {
        rasterCalls.append({pdf, pages, dpi});
        if (!failure.isEmpty())
            throw platform::ServiceError(failure);
        co_return rasters;
    }
};

class FakeUrlLauncher final : public platform::UrlLauncher {
public:
    QList<QUrl> launched;
    bool opens = true;

    QCoro::Task<bool> launch(QUrl url) override {
        launched.append(url);
        co_return opens;
    }
};

class FakeMailProgram final : public platform::MailProgram {
public:
    QList<platform::MailDraft> drafts;
    bool registered = true;
    bool opens = true;

    QCoro::Task<bool> available() override { co_return registered; }
    // Does not look at registered, so a draft is recorded even when available() answers false, and
    // also when opens is false.
    QCoro::Task<bool> compose(platform::MailDraft draft) override {
        drafts.append(draft);
        co_return opens;
    }
};

} // namespace merivo::test
