/*
 * Publishes a heap-allocated SQLite store under the StateStore service name; the pointer is cast
 * to StateStore* first because the deleter casts its void* back to that same type.
 */
#include "preferences_store_plugin.h"

#include "sqlite_state_store.h"

extern "C" void PreferencesStoreRegisterWithRegistrar(PluginRegistrarRef registrar) {
    using merivo::services::SqliteStateStore;
    auto* store = new SqliteStateStore(SqliteStateStore::defaultDatabasePath());
    PluginRegistrarPublishService(registrar, merivo::platform::StateStore::serviceName,
                                  static_cast<merivo::platform::StateStore*>(store),
                                  [](void* instance) { delete static_cast<merivo::platform::StateStore*>(instance); });
}
