/*
 * Registers libraries in list order, because a service lookup returns the first match published.
 */
#include "register_services.h"

namespace merivo::host {

void RegisterServices(engine::Engine& engine, const std::vector<ServiceLibrary>& libraries) {
    for (const ServiceLibrary& library : libraries)
        library.registerWithRegistrar(engine.registrarFor(library.pluginName));
}

} // namespace merivo::host
