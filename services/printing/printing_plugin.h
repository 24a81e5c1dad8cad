#pragma once

#include "merivo/engine.h"

extern "C" {
// Registers printing through the system print dialog and the PDF rasteriser.
void PrintingRegisterWithRegistrar(PluginRegistrarRef registrar);
}
