#pragma once

#include "merivo/engine.h"

extern "C" {
// Registers this computer's database choice (and "Test connection") with the engine, and the
// shared server's store when this computer uses it.
void PostgresStoreRegisterWithRegistrar(PluginRegistrarRef registrar);
}
