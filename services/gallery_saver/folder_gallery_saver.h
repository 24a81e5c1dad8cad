#pragma once

#include "platform/gallery_saver.h"

namespace merivo::services {

// The picture gallery of the desktop: an album is a folder inside the user's Pictures folder.
// Pictures are written on a worker thread.
class FolderGallerySaver final : public platform::GallerySaver {
public:
    // `picturesFolder` is where the album folders are made (tests hand in a temporary one).
    explicit FolderGallerySaver(QString picturesFolder);

    // The user's Pictures folder as the system names it; empty when it has none.
    static QString defaultFolder();

    // A desktop asks no permission for the user's own folders: access is there when the folder is.
    QCoro::Task<bool> hasAccess(QString album) override;
    QCoro::Task<bool> requestAccess(QString album) override;
    QCoro::Task<QString> saveImage(QByteArray bytes, QString album, QString fileName) override;

private:
    QString m_picturesFolder;
};

} // namespace merivo::services
