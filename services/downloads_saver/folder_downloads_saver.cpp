#include "folder_downloads_saver.h"

#include "new_file_writer.h"
#include "platform/service_error.h"

#include <QCoroFuture>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

namespace merivo::services {

FolderDownloadsSaver::FolderDownloadsSaver(QString downloadsFolder)
    : m_downloadsFolder(std::move(downloadsFolder)) {}

QString FolderDownloadsSaver::defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

QCoro::Task<std::optional<platform::SavedFile>> FolderDownloadsSaver::saveBytes(QByteArray bytes, QString fileName,
                                                                                QString mimeType, QString subFolder) {
    Q_UNUSED(mimeType);
    if (m_downloadsFolder.isEmpty())
        throw platform::ServiceError("noDownloadsFolder",
                                     QStringLiteral("There is no Downloads folder on this computer."));
    // The sub-folder obeys the same rule as the name, so that it can never lead out of Downloads.
    const QString folder = QDir(m_downloadsFolder).filePath(safeFileName(subFolder));
    // Named, not a temporary inside co_await: GCC 12 destroys such temporaries twice.
    QFuture<WrittenFile> writing = QtConcurrent::run(
        [folder, bytes = std::move(bytes), fileName] { return writeNewFile(folder, fileName, bytes); });
    const WrittenFile written = co_await writing;
    if (written.error.failed())
        throw written.error.error();
    co_return platform::SavedFile{QFileInfo(written.path).fileName(), QUrl::fromLocalFile(written.path).toString(),
                                  written.path};
}

} // namespace merivo::services
