#pragma once

#include "merivo/engine.h"

extern "C" {
// Registers the saver that puts files into the user's Downloads folder.
void DownloadsSaverRegisterWithRegistrar(PluginRegistrarRef registrar);
}
