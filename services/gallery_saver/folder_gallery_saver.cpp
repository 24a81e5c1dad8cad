#include "folder_gallery_saver.h"

#include "new_file_writer.h"
#include "platform/service_error.h"

#include <QCoroFuture>
#include <QDir>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

namespace merivo::services {

FolderGallerySaver::FolderGallerySaver(QString picturesFolder)
    : m_picturesFolder(std::move(picturesFolder)) {}

QString FolderGallerySaver::defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

QCoro::Task<bool> FolderGallerySaver::hasAccess(QString album) {
    Q_UNUSED(album);
    co_return !m_picturesFolder.isEmpty();
}

QCoro::Task<bool> FolderGallerySaver::requestAccess(QString album) {
    Q_UNUSED(album);
    co_return !m_picturesFolder.isEmpty();
}

QCoro::Task<QString> FolderGallerySaver::saveImage(QByteArray bytes, QString album, QString fileName) {
    if (m_picturesFolder.isEmpty())
        throw platform::ServiceError("noPicturesFolder",
                                     QStringLiteral("There is no Pictures folder on this computer."));
    // The album obeys the same rule as the name, so that it can never lead out of Pictures.
    const QString folder = QDir(m_picturesFolder).filePath(safeFileName(album));
    // Named, not a temporary inside co_await: GCC 12 destroys such temporaries twice.
    QFuture<WrittenFile> writing = QtConcurrent::run(
        [folder, bytes = std::move(bytes), fileName] { return writeNewFile(folder, fileName, bytes); });
    const WrittenFile written = co_await writing;
    if (written.error.failed())
        throw written.error.error();
    co_return written.path;
}

} // namespace merivo::services
