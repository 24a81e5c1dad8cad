#pragma once

#include "merivo/engine.h"

extern "C" {
// Registers the saver that puts pictures into an album folder of the user's Pictures folder.
void GallerySaverRegisterWithRegistrar(PluginRegistrarRef registrar);
}
