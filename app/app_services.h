#pragma once

#include "core/clock.h"
#include "platform/preferences_store.h"

namespace merivo {

// The platform services the screens call, handed down from the root. The real program takes them
// from the engine; tests hand in fakes.
struct AppServices {
    platform::PreferencesStore* preferences = nullptr;
    const Clock* clock = nullptr;
};

} // namespace merivo
