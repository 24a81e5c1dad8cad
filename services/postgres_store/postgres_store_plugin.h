#pragma once

#include "merivo/engine.h"

extern "C" {
// Registers this computer's database choice (and "Test connection") with the engine.
void PostgresStoreRegisterWithRegistrar(PluginRegistrarRef registrar);
}
