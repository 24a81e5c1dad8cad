/*
 * Publishes a gallery saver rooted at the system's Pictures folder.
 */
#include "gallery_saver_plugin.h"

#include "folder_gallery_saver.h"

extern "C" void GallerySaverRegisterWithRegistrar(PluginRegistrarRef registrar) {
    using merivo::platform::GallerySaver;
    // With no such folder it is still published: hasAccess answers false and saveImage throws.
    auto* saver = new merivo::services::FolderGallerySaver(merivo::services::FolderGallerySaver::defaultFolder());
    PluginRegistrarPublishService(registrar, GallerySaver::serviceName, static_cast<GallerySaver*>(saver),
                                  [](void* instance) { delete static_cast<GallerySaver*>(instance); });
}
