#pragma once

// The native halves of the platform services and the order in which the host registers them.

#include "merivo/engine_client.h"

#include <vector>

namespace merivo::host {

using ServiceRegistration = void (*)(PluginRegistrarRef registrar);

struct ServiceLibrary {
    const char* pluginName;
    ServiceRegistration registerWithRegistrar;
};

// The service libraries linked into the program, in registration order: file dialogs, picture
// gallery saver, printing, Downloads saver, link opener; then the shared server's store and the
// preferences store that keep the application's state. Defined by each program
// (service_libraries.cpp for tavrel).
const std::vector<ServiceLibrary>& serviceLibraries();

// Obtains a registrar from the engine for each library, in order, and hands it to the library's
// registration function.
void RegisterServices(engine::Engine& engine, const std::vector<ServiceLibrary>& libraries);

} // namespace merivo::host
