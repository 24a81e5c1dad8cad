/*
 * Publishes a folder saver rooted at the system's Downloads folder as the DownloadsSaver service.
 */
#include "downloads_saver_plugin.h"

#include "folder_downloads_saver.h"

extern "C" void DownloadsSaverRegisterWithRegistrar(PluginRegistrarRef registrar) {
    using merivo::platform::DownloadsSaver;
    // The folder may be empty here; saveBytes then throws on each call.
    auto* saver = new merivo::services::FolderDownloadsSaver(merivo::services::FolderDownloadsSaver::defaultFolder());
    PluginRegistrarPublishService(registrar, DownloadsSaver::serviceName, static_cast<DownloadsSaver*>(saver),
                                  [](void* instance) { delete static_cast<DownloadsSaver*>(instance); });
}
