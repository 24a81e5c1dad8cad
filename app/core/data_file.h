#pragma once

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

// Why a file named by data is not read, worded to follow "the file … is": "missing", "not a regular
// file", "larger than 50 MB", "unreadable (…)", "on another computer"; or nothing when it may be. Looks at the file
// without opening it. On Windows a path that names another computer (\\server\share\…) is refused without touching the
// network.
struct DataFileCheck {
    QString refusal;      // empty when the file may be read
    bool missing = false; // refused because nothing is there
    explicit operator bool() const { return refusal.isEmpty(); }
};
DataFileCheck checkDataFile(const QString& path, qint64 limit = dataFileSizeLimit);

// The bytes of a file named by data, or why it was not read.
struct DataFile {
    std::optional<QByteArray> bytes;
    QString refusal; // set exactly when there are no bytes
    bool missing = false;
};

// Reads the whole file when checkDataFile allows it. It never blocks on a FIFO and never reads
// past the limit, also when the file is swapped or grows between the check and the read.
DataFile readDataFile(const QString& path, qint64 limit = dataFileSizeLimit);

// Up to `limit` bytes of an open device, or nothing when it holds more (a pipe, or a file that
// grew).
std::optional<QByteArray> readAtMost(QIODevice& device, qint64 limit);

} // namespace merivo
