#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

namespace merivo::platform {

struct SavedFile {
    std::optional<QString> fileName;
    std::optional<QString> uri;
    std::optional<QString> path;
};

// Stores a file among the user's downloads, in a sub-folder of its own.
class DownloadsSaver {
public:
    static constexpr const char* serviceName = "merivo.DownloadsSaver";
    virtual ~DownloadsSaver() = default;
    // Makes `fileName` safe, writes the bytes and tells where they went; nothing when nothing was
    // saved. Throws ServiceError.
    virtual QCoro::Task<std::optional<SavedFile>> saveBytes(QByteArray bytes, QString fileName, QString mimeType,
                                                            QString subFolder) = 0;
};

} // namespace merivo::platform
