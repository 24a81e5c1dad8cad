#pragma once

// The engine as the application library sees it.

#include "engine_export.h"

class QWidget;

namespace merivo::engine {

// Makes sure the Qt application exists; the engine normally made it before the entry point ran.
MERIVO_ENGINE_EXPORT void ensureInitialized();

// Puts `root` into the engine's view as the whole interface; the view owns it from then on.
MERIVO_ENGINE_EXPORT void runApp(QWidget* root);

// A platform service registered by the host under `interfaceName`, or nullptr.
MERIVO_ENGINE_EXPORT void* service(const char* interfaceName);

template <typename Interface> Interface* service() {
    return static_cast<Interface*>(service(Interface::serviceName));
}

} // namespace merivo::engine
