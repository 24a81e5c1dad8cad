#pragma once

#include <QCoroTask>
#include <QUrl>

namespace merivo::platform {

// Opens an address with the system's default handler.
class UrlLauncher {
public:
    static constexpr const char* serviceName = "merivo.UrlLauncher";
    virtual ~UrlLauncher() = default;
    // Whether a handler took it.
    virtual QCoro::Task<bool> launch(QUrl url) = 0;
};

} // namespace merivo::platform
