/*
 * Publishes two independent services, the URL launcher and a mail program whose class is chosen at
 * compile time: MAPI on Windows, XDG elsewhere.
 */
#include "link_opener_plugin.h"

#include "desktop_url_launcher.h"
#ifdef Q_OS_WIN
#include "mapi_mail_program.h"
#else
#include "xdg_mail_program.h"
#endif

extern "C" void LinkOpenerRegisterWithRegistrar(PluginRegistrarRef registrar) {
    using merivo::platform::UrlLauncher;
    auto* launcher = new merivo::services::DesktopUrlLauncher;
    PluginRegistrarPublishService(registrar, UrlLauncher::serviceName, static_cast<UrlLauncher*>(launcher),
                                  [](void* instance) { delete static_cast<UrlLauncher*>(instance); });
    using merivo::platform::MailProgram;
#ifdef Q_OS_WIN
    auto* mail = new merivo::services::MapiMailProgram;
#else
    auto* mail = new merivo::services::XdgMailProgram;
#endif
    // Both branches name their pointer `mail`, so this call serves either class; the cast to
    // MailProgram* matches the one in the deleter.
    PluginRegistrarPublishService(registrar, MailProgram::serviceName, static_cast<MailProgram*>(mail),
                                  [](void* instance) { delete static_cast<MailProgram*>(instance); });
}
