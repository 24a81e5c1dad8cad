#pragma once

#include "core/app_language.h"
#include "photo_renditions.h"

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QThreadPool>

#include <future>
#include <optional>
#include <vector>

namespace merivo::layout {

// An image file decoded for printing in a box, at `pixelsPerUnit` times the size it is printed
// at, upright as shot. Why there is none is said in the document's language.
struct DecodedFile {
    QImage image;
    QSizeF shownSize;  // the file's own size, turned upright: what the box is fitted to
    QString failure;   // why there is no image; empty when there is one
    bool kept = false; // read back as kept in the renditions' folder, not decoded
};

// The size an image of `shownSize` is decoded to when printed in `box` at `pixelsPerUnit`: its
// printed size in pixels, rounded up; nothing when it is not larger than that (it is decoded as it
// is).
std::optional<QSize> scaledDownSize(QSizeF shownSize, QSizeF box, qreal pixelsPerUnit);

// Decodes straight to the printed size (JPEG decoders scale while decoding, so a 12-megapixel
// photo never lies in memory whole). With `renditions`, a photo decoded before for this box is
// read back as it was decoded, while its file is unchanged, and a photo that was scaled down is
// kept there for the next document. Safe on any thread.
DecodedFile decodeImageFile(const QString& path, QSizeF box, qreal pixelsPerUnit, AppLanguage language,
                            const PhotoRenditions* renditions = nullptr);

// Image files decoded on worker threads, one per core, ahead of the painter, in the order they
// will be painted: while the painter embeds one photo the next ones are being decoded. At most
// `window` decoded pictures wait to be painted, so memory stays bounded however many there are.
// Files are added, then taken by one thread (the painter's). With `renditions`, photos decoded for
// an earlier document are read back instead (see decodeImageFile).
class DecodeAhead {
public:
    static int defaultWindow() { return 2 * QThread::idealThreadCount(); }
    explicit DecodeAhead(AppLanguage language, int window = defaultWindow(),
                         std::optional<PhotoRenditions> renditions = std::nullopt);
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
    const PhotoRenditions* renditions() const { return m_renditions ? &*m_renditions : nullptr; }

    std::vector<File> m_files;
    int m_started = 0; // files [0, m_started) have been handed to the workers
    int m_window;
    AppLanguage m_language;
    std::optional<PhotoRenditions> m_renditions;
    QThreadPool m_workers;
};

} // namespace merivo::layout
