#pragma once

#include "platform/downloads_saver.h"

namespace merivo::services {

// The downloads saver of the desktop: files go into a sub-folder of the user's Downloads folder,
// written on a worker thread so that a large document never stalls the window.
class FolderDownloadsSaver final : public platform::DownloadsSaver {
public:
    // `downloadsFolder` is where the sub-folders are made (tests hand in a temporary one).
    explicit FolderDownloadsSaver(QString downloadsFolder);

    // The user's Downloads folder as the system names it; empty when it has none.
    static QString defaultFolder();

    // The MIME type is not needed here: the file name's extension tells the desktop what it is.
    QCoro::Task<std::optional<platform::SavedFile>> saveBytes(QByteArray bytes, QString fileName, QString mimeType,
                                                              QString subFolder) override;

private:
    QString m_downloadsFolder;
};

} // namespace merivo::services
