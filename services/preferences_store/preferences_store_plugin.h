#pragma once

#include "merivo/engine.h"

extern "C" {
// Registers the SQLite preferences store with the engine.
void PreferencesStoreRegisterWithRegistrar(PluginRegistrarRef registrar);
}
