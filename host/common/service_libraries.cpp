#include "register_services.h"

#include "downloads_saver_plugin.h"
#include "file_dialogs_plugin.h"
#include "gallery_saver_plugin.h"
#include "link_opener_plugin.h"
#include "postgres_store_plugin.h"
#include "preferences_store_plugin.h"
#include "printing_plugin.h"

namespace merivo::host {

// Every service library is linked into the program (host/CMakeLists.txt); one that is missing is a
// build error, not a service the user finds absent later.
const std::vector<ServiceLibrary>& serviceLibraries() {
    static const std::vector<ServiceLibrary> libraries = {
        {"file_dialogs", FileDialogsRegisterWithRegistrar},
        {"gallery_saver", GallerySaverRegisterWithRegistrar},
        {"printing", PrintingRegisterWithRegistrar},
        {"downloads_saver", DownloadsSaverRegisterWithRegistrar},
        {"link_opener", LinkOpenerRegisterWithRegistrar},
        // Before the local store: when this computer uses the shared server, its store is found first.
        {"postgres_store", PostgresStoreRegisterWithRegistrar},
        {"preferences_store", PreferencesStoreRegisterWithRegistrar},
    };
    return libraries;
}

} // namespace merivo::host
