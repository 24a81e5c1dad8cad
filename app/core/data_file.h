#pragma once

#include "app_language.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <optional>

namespace merivo {

// Files named by stored or received data (the logo path, photo paths) are read only when they are
// regular files of at most this size: a device such as /dev/zero would be read until memory runs
// out, a FIFO would never end, and no logo or photo is anywhere near this large.
constexpr qint64 bytesPerMegabyte = qint64{1} << 20;
constexpr qint64 dataFileSizeLimit = 50 * bytesPerMegabyte;

// Why a file named by data is not read: a catalogue text ("fileMissing" …) and what it names.
struct FileRefusal {
    const char* key = nullptr; // none when the file may be read
    QString detail;            // the size limit or the system's reason, where the text has one
    // Worded to follow "the file … is": "missing", "not a regular file", "larger than 50 MB",
    // "unreadable (…)", "on another computer".
    QString text(AppLanguage language) const;
};

// Why a file named by data is not read, or nothing when it may be. Looks at the file without
// opening it. On Windows a path that names another computer (\\server\share\…) is refused without
// touching the network.
struct DataFileCheck {
    QString refusal;      // in English, for logs and the command-line tool; empty when the file may be read
    bool missing = false; // refused because nothing is there
    FileRefusal reason{}; // the same in any language
    explicit operator bool() const { return refusal.isEmpty(); }
    QString refusalIn(AppLanguage language) const { return reason.text(language); }
};
DataFileCheck checkDataFile(const QString& path, qint64 limit = dataFileSizeLimit);

// The bytes of a file named by data, or why it was not read.
struct DataFile {
    std::optional<QByteArray> bytes;
    QString refusal; // in English; set exactly when there are no bytes
    bool missing = false;
    FileRefusal reason{};
    QString refusalIn(AppLanguage language) const { return reason.text(language); }
};

// Reads the whole file when checkDataFile allows it. It never blocks on a FIFO and never reads
// past the limit, also when the file is swapped or grows between the check and the read.
DataFile readDataFile(const QString& path, qint64 limit = dataFileSizeLimit);

// Up to `limit` bytes of an open device, or nothing when it holds more (a pipe, or a file that
// grew).
std::optional<QByteArray> readAtMost(QIODevice& device, qint64 limit);

} // namespace merivo
