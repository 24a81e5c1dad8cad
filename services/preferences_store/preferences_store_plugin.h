#pragma once

#include "merivo/engine.h"

extern "C" {
// Registers the SQLite state store (the program's stored offers, price list and settings) with the engine.
void PreferencesStoreRegisterWithRegistrar(PluginRegistrarRef registrar);
}
