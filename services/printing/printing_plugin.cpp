/*
 * Publishes one heap-allocated printing service, cast to its interface before it becomes a void
 * pointer, so the deleter casts back correctly.
 */
#include "printing_plugin.h"

#include "qt_printing.h"

extern "C" void PrintingRegisterWithRegistrar(PluginRegistrarRef registrar) {
    using merivo::platform::Printing;
    auto* printing = new merivo::services::QtPrinting;
    PluginRegistrarPublishService(registrar, Printing::serviceName, static_cast<Printing*>(printing),
                                  [](void* instance) { delete static_cast<Printing*>(instance); });
}
