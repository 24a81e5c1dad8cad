#include "link_opener_plugin.h"

#include "desktop_url_launcher.h"

extern "C" void LinkOpenerRegisterWithRegistrar(PluginRegistrarRef registrar) {
    using merivo::platform::UrlLauncher;
    auto* launcher = new merivo::services::DesktopUrlLauncher;
    PluginRegistrarPublishService(registrar, UrlLauncher::serviceName, static_cast<UrlLauncher*>(launcher),
                                  [](void* instance) { delete static_cast<UrlLauncher*>(instance); });
}
