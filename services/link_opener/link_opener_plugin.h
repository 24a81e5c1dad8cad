#pragma once

#include "merivo/engine.h"

extern "C" {
// Registers the launcher that opens addresses with the desktop's default handler.
void LinkOpenerRegisterWithRegistrar(PluginRegistrarRef registrar);
}
