#pragma once

#include "core/app_language.h"

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QThreadPool>

#include <future>
#include <vector>

namespace merivo::layout {

// An image file decoded for printing in a box, at `pixelsPerUnit` times the size it is printed
// at, upright as shot. Why there is none is said in the document's language.
struct DecodedFile {
    QImage image;
    QSizeF shownSize; // the file's own size, turned upright: what the box is fitted to
    QString failure;  // why there is no image; empty when there is one
};

// Decodes straight to the printed size (JPEG decoders scale while decoding, so a 12-megapixel
// photo never lies in memory whole). Safe on any thread.
DecodedFile decodeImageFile(const QString& path, QSizeF box, qreal pixelsPerUnit, AppLanguage language);

// Image files decoded on worker threads, one per core, ahead of the painter, in the order they
// will be painted: while the painter embeds one photo the next ones are being decoded. At most
// `window` decoded pictures wait to be painted, so memory stays bounded however many there are.
// Files are added, then taken by one thread (the painter's).
class DecodeAhead {
public:
    explicit DecodeAhead(AppLanguage language, int window = 2 * QThread::idealThreadCount());
    ~DecodeAhead(); // waits for decodes still running

    DecodeAhead(const DecodeAhead&) = delete;
    DecodeAhead& operator=(const DecodeAhead&) = delete;

    // Adds a file and starts decoding it if the window has room; returns its number.
    int add(const QString& path, QSizeF box, qreal pixelsPerUnit);
    // File `index`, waiting for its decoding; moves the window on. A file taken again (or out of
    // the window) is decoded on the calling thread.
    DecodedFile take(int index);

private:
    struct File {
        QString path;
        QSizeF box;
        qreal pixelsPerUnit = 0;
        std::future<DecodedFile> decoded;
    };
    void startUpTo(int last);

    std::vector<File> m_files;
    int m_started = 0; // files [0, m_started) have been handed to the workers
    int m_window;
    AppLanguage m_language;
    QThreadPool m_workers;
};

} // namespace merivo::layout
