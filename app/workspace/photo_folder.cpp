/*
 * Names, copies and deletes the photo files on disk. copyPhotos() reads each source whole, takes
 * its file name from photoExtension() and photoFileName(), and leaves the writing to
 * services::writeUnderFreeName(). The first failure ends the batch with an error that
 * photoCopyErrorText() can turn into a message; photos copied before it stay on disk and in the
 * result, so a caller has to look at both fields.
 */
#include "photo_folder.h"

#include "core/catalogue.h"
#include "new_file_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace merivo {

QString photoFolderPath(const QString& documentsFolder) {
    return documentsFolder + QStringLiteral("/Merivo/Prethodni radovi");
}

QString photoExtension(const QString& pickedPath) {
    return pickedPath.toLower().endsWith(QLatin1String(".png")) ? QStringLiteral("png") : QStringLiteral("jpg");
}

QString photoFileName(qint64 stampMicros, int position, const QString& extension) {
    return QStringLiteral("rad_") + QString::number(stampMicros) + QLatin1Char('_') + QString::number(position) +
           QLatin1Char('.') + extension;
}

QString photoCopyErrorText(const PhotoCopyError& error) {
    const QString quoted = QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(error.path));
    switch (error.step) {
    case PhotoCopyError::Step::CreateFolder:
        return text::trc("photoFolderNotCreated").arg(quoted);
    case PhotoCopyError::Step::Read:
        // Both values go in with one call, so a %2 inside the path is left as it is; a second
        // arg() would fill it with the reason.
        return text::trc("photoNotRead").arg(quoted, error.reason);
    case PhotoCopyError::Step::Write:
        break;
    }
    return text::trc("photoNotWritten").arg(quoted, error.reason);
}

PhotoCopyResult copyPhotos(const QString& folder, const QStringList& picked, const std::function<qint64()>& nowMicros) {
    PhotoCopyResult result;
    if (!QDir().mkpath(folder)) {
        result.error = PhotoCopyError{PhotoCopyError::Step::CreateFolder, folder, {}};
        return result;
    }
    for (const QString& source : picked) {
        QFile input(source);
        if (!input.open(QIODevice::ReadOnly)) {
            result.error = PhotoCopyError{PhotoCopyError::Step::Read, source, input.errorString()};
            return result;
        }
        const QByteArray bytes = input.readAll();
        // readAll() returns what it got even when reading breaks off, so without this check a cut
        // photo would be copied as if whole.
        if (input.error() != QFileDevice::NoError) {
            result.error = PhotoCopyError{PhotoCopyError::Step::Read, source, input.errorString()};
            return result;
        }

        const QString extension = photoExtension(source);
        const int position = static_cast<int>(result.copied.size());
        const qint64 stamp = nowMicros();
        // Attempt 1 uses the stamp itself and each later one adds a microsecond: stamp 5000 at
        // position 1 gives rad_5000_1.jpg, then rad_5001_1.jpg.
        const services::FreeNameWrite written = services::writeUnderFreeName(
            folder, bytes, [&](int attempt) { return photoFileName(stamp + attempt - 1, position, extension); });
        if (written.path.isEmpty()) {
            result.error =
                PhotoCopyError{PhotoCopyError::Step::Write, folder + QLatin1Char('/') + written.name, written.reason};
            return result;
        }
        result.copied.append(folder + QLatin1Char('/') + written.name);
    }
    return result;
}

bool removePhotoFile(const QString& folder, const QString& path) {
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QFileInfo file(path);
    // The program never writes links, so a link is not one of its photos, wherever it points.
    if (canonicalFolder.isEmpty() || file.isSymLink() || !file.isFile())
        return false;
    const QString canonicalFile = file.canonicalFilePath();
    // The slash keeps out a neighbour that only begins with the same text: for folder /d/photos,
    // the file /d/photos2/a.jpg fails. Both sides are resolved first, since the comparison is
    // plain text.
    if (!canonicalFile.startsWith(canonicalFolder + QLatin1Char('/')))
        return false;
    return QFile::remove(canonicalFile);
}

} // namespace merivo
