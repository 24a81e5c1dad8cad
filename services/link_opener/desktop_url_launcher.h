#pragma once

#include "platform/url_launcher.h"

namespace merivo::services {

// Opens addresses with the desktop's default handler (the web browser for a web address).
class DesktopUrlLauncher final : public platform::UrlLauncher {
public:
    QCoro::Task<bool> launch(QUrl url) override;
};

} // namespace merivo::services
