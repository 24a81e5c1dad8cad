/*
 * Hands the address to the desktop; true means the request was accepted, not that a page opened.
 */
#include "desktop_url_launcher.h"

#include <QDesktopServices>

namespace merivo::services {

QCoro::Task<bool> DesktopUrlLauncher::launch(QUrl url) {
    co_return QDesktopServices::openUrl(url);
}

} // namespace merivo::services
