#pragma once

#include "merivo/engine.h"

extern "C" {
// Registers the launcher that opens addresses with the desktop's default handler, and the desktop's
// mail program where there is a way to hand it a message with an attachment.
void LinkOpenerRegisterWithRegistrar(PluginRegistrarRef registrar);
}
