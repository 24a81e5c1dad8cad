#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace merivo {

// The folder the photos of earlier works are copied into, inside the user's documents folder.
// "/" is appended as written, whatever the platform's own separator.
QString photoFolderPath(const QString& documentsFolder);

// "png" for a picked path ending in ".png" (any letter case), otherwise "jpg". The bytes are never
// converted, so a picked file of another format keeps its own bytes under "jpg".
QString photoExtension(const QString& pickedPath);

// "rad_" + time stamp in microseconds + "_" + position in the batch + "." + extension.
QString photoFileName(qint64 stampMicros, int position, const QString& extension);

// Why a batch of photos stopped: the step that failed, the file or folder, and the system's reason.
struct PhotoCopyError {
    enum class Step { CreateFolder, Read, Write };
    Step step;
    QString path;
    QString reason; // as the system gives it; empty for a folder
};

// The error in the interface language, naming the file or folder.
QString photoCopyErrorText(const PhotoCopyError& error);

struct PhotoCopyResult {
    QStringList copied;                  // target paths of the photos copied, in the order picked
    std::optional<PhotoCopyError> error; // what went wrong, when the batch stopped early
};

// Copies the picked files, in order, into `folder` (created with its parents), each through the
// new-file writer (services/file_saving), so a photo is either there whole or not at all. A name
// that is taken, even by a file that appears while the copy is written, is never overwritten: the
// time stamp moves on by a microsecond until the name is free. Stops at the first failure. Safe to
// run on a worker thread; `nowMicros` is asked once per file.
PhotoCopyResult copyPhotos(const QString& folder, const QStringList& picked, const std::function<qint64()>& nowMicros);

// Deletes the file at `path` only when it really lies inside `folder` once "..", links and the
// like are resolved; paths from stored data may point anywhere else and those files are left
// alone. Returns whether a file was deleted. Never throws; failures are ignored.
bool removePhotoFile(const QString& folder, const QString& path);

} // namespace merivo
