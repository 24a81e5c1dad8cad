#include "link_opener_plugin.h"

#include "desktop_url_launcher.h"
#include "xdg_mail_program.h"

extern "C" void LinkOpenerRegisterWithRegistrar(PluginRegistrarRef registrar) {
    using merivo::platform::UrlLauncher;
    auto* launcher = new merivo::services::DesktopUrlLauncher;
    PluginRegistrarPublishService(registrar, UrlLauncher::serviceName, static_cast<UrlLauncher*>(launcher),
                                  [](void* instance) { delete static_cast<UrlLauncher*>(instance); });
#ifndef Q_OS_WIN
    using merivo::platform::MailProgram;
    auto* mail = new merivo::services::XdgMailProgram;
    PluginRegistrarPublishService(registrar, MailProgram::serviceName, static_cast<MailProgram*>(mail),
                                  [](void* instance) { delete static_cast<MailProgram*>(instance); });
#endif
}
