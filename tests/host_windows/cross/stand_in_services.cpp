// Stand-ins for the service libraries in the Windows cross build (their real halves need Qt): each
// registration function publishes one marker service, so the stand-in engine's log shows which
// library registered, in which order.

#include "downloads_saver_plugin.h"
#include "file_dialogs_plugin.h"
#include "gallery_saver_plugin.h"
#include "link_opener_plugin.h"
#include "postgres_store_plugin.h"
#include "preferences_store_plugin.h"
#include "printing_plugin.h"

namespace {
int g_marker = 0;
void publish(PluginRegistrarRef registrar, const char* interfaceName) {
    PluginRegistrarPublishService(registrar, interfaceName, &g_marker, nullptr);
}
} // namespace

extern "C" {
void FileDialogsRegisterWithRegistrar(PluginRegistrarRef registrar) {
    publish(registrar, "merivo.ImagePicker");
}
void GallerySaverRegisterWithRegistrar(PluginRegistrarRef registrar) {
    publish(registrar, "merivo.GallerySaver");
}
void PrintingRegisterWithRegistrar(PluginRegistrarRef registrar) {
    publish(registrar, "merivo.Printing");
}
void DownloadsSaverRegisterWithRegistrar(PluginRegistrarRef registrar) {
    publish(registrar, "merivo.DownloadsSaver");
}
void LinkOpenerRegisterWithRegistrar(PluginRegistrarRef registrar) {
    publish(registrar, "merivo.UrlLauncher");
}
void PostgresStoreRegisterWithRegistrar(PluginRegistrarRef registrar) {
    publish(registrar, "merivo.DatabaseSettings");
}
void PreferencesStoreRegisterWithRegistrar(PluginRegistrarRef registrar) {
    publish(registrar, "merivo.StateStore");
}
}
