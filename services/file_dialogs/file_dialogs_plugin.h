#pragma once

#include "merivo/engine.h"

extern "C" {
// Registers the image picker (the system's open-file dialog) and the path service with the engine.
void FileDialogsRegisterWithRegistrar(PluginRegistrarRef registrar);
}
