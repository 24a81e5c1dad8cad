#include "postgres_store_plugin.h"

#include "local_database_settings.h"

extern "C" void PostgresStoreRegisterWithRegistrar(PluginRegistrarRef registrar) {
    using merivo::platform::DatabaseSettings;
    using merivo::services::LocalDatabaseSettings;
    auto* settings = new LocalDatabaseSettings(LocalDatabaseSettings::defaultSettingsPath());
    PluginRegistrarPublishService(registrar, DatabaseSettings::serviceName, static_cast<DatabaseSettings*>(settings),
                                  [](void* instance) { delete static_cast<DatabaseSettings*>(instance); });
}
