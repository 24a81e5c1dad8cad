/*
 * Creates the image picker and the path service and publishes each under its interface's service
 * name, paired with a deleter for it.
 */
#include "file_dialogs_plugin.h"

#include "qt_image_picker.h"
#include "qt_path_service.h"

extern "C" void FileDialogsRegisterWithRegistrar(PluginRegistrarRef registrar) {
    using merivo::platform::ImagePicker;
    using merivo::platform::PathService;
    // The deleter casts its void* back to ImagePicker*, so exactly that base pointer is handed
    // over.
    PluginRegistrarPublishService(registrar, ImagePicker::serviceName,
                                  static_cast<ImagePicker*>(new merivo::services::QtImagePicker),
                                  [](void* instance) { delete static_cast<ImagePicker*>(instance); });
    PluginRegistrarPublishService(registrar, PathService::serviceName,
                                  static_cast<PathService*>(new merivo::services::QtPathService),
                                  [](void* instance) { delete static_cast<PathService*>(instance); });
}
