#include "register_services.h"

// A service library is linked in when its target exists in the build (MERIVO_HOST_WITH_<NAME>);
// the application reports a missing service at the moment the user needs it.
#if defined(MERIVO_HOST_WITH_FILE_DIALOGS)
#include "file_dialogs_plugin.h"
#endif
#if defined(MERIVO_HOST_WITH_GALLERY_SAVER)
#include "gallery_saver_plugin.h"
#endif
#if defined(MERIVO_HOST_WITH_PRINTING)
#include "printing_plugin.h"
#endif
#if defined(MERIVO_HOST_WITH_DOWNLOADS_SAVER)
#include "downloads_saver_plugin.h"
#endif
#if defined(MERIVO_HOST_WITH_LINK_OPENER)
#include "link_opener_plugin.h"
#endif
#if defined(MERIVO_HOST_WITH_PREFERENCES_STORE)
#include "preferences_store_plugin.h"
#endif
#if defined(MERIVO_HOST_WITH_POSTGRES_STORE)
#include "postgres_store_plugin.h"
#endif

namespace merivo::host {

const std::vector<ServiceLibrary>& serviceLibraries() {
    static const std::vector<ServiceLibrary> libraries = {
#if defined(MERIVO_HOST_WITH_FILE_DIALOGS)
        {"file_dialogs", FileDialogsRegisterWithRegistrar},
#endif
#if defined(MERIVO_HOST_WITH_GALLERY_SAVER)
        {"gallery_saver", GallerySaverRegisterWithRegistrar},
#endif
#if defined(MERIVO_HOST_WITH_PRINTING)
        {"printing", PrintingRegisterWithRegistrar},
#endif
#if defined(MERIVO_HOST_WITH_DOWNLOADS_SAVER)
        {"downloads_saver", DownloadsSaverRegisterWithRegistrar},
#endif
#if defined(MERIVO_HOST_WITH_LINK_OPENER)
        {"link_opener", LinkOpenerRegisterWithRegistrar},
#endif
#if defined(MERIVO_HOST_WITH_POSTGRES_STORE)
        // Before the local store: when this computer uses the shared server, its store is found first.
        {"postgres_store", PostgresStoreRegisterWithRegistrar},
#endif
#if defined(MERIVO_HOST_WITH_PREFERENCES_STORE)
        {"preferences_store", PreferencesStoreRegisterWithRegistrar},
#endif
    };
    return libraries;
}

} // namespace merivo::host
