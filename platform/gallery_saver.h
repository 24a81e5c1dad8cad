#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

namespace merivo::platform {

// Stores pictures in an album of the user's picture gallery.
class GallerySaver {
public:
    static constexpr const char* serviceName = "merivo.GallerySaver";
    virtual ~GallerySaver() = default;
    virtual QCoro::Task<bool> hasAccess(QString album) = 0;
    virtual QCoro::Task<bool> requestAccess(QString album) = 0;
    // Saves the picture and tells the path of the file it became (empty where the gallery keeps no
    // files the user can reach). Throws ServiceError.
    virtual QCoro::Task<QString> saveImage(QByteArray bytes, QString album, QString fileName) = 0;
};

} // namespace merivo::platform
