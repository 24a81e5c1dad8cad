#include "preferences_store_plugin.h"

#include "sqlite_preferences_store.h"

extern "C" void PreferencesStoreRegisterWithRegistrar(PluginRegistrarRef registrar) {
    using merivo::services::SqlitePreferencesStore;
    auto* store = new SqlitePreferencesStore(SqlitePreferencesStore::defaultDatabasePath());
    PluginRegistrarPublishService(registrar, merivo::platform::PreferencesStore::serviceName,
                                  static_cast<merivo::platform::PreferencesStore*>(store), [](void* instance) {
                                      delete static_cast<merivo::platform::PreferencesStore*>(instance);
                                  });
}
