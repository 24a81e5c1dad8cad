#include "postgres_store_plugin.h"

#include "keyring_passwords.h"
#include "local_database_settings.h"
#include "postgres_state_store.h"

extern "C" void PostgresStoreRegisterWithRegistrar(PluginRegistrarRef registrar) {
    using merivo::platform::DatabaseSettings;
    using merivo::platform::StateStore;
    using merivo::services::LocalDatabaseSettings;
    auto* settings = new LocalDatabaseSettings(LocalDatabaseSettings::defaultSettingsPath());
    const merivo::platform::DatabaseChoice choice = settings->choice();
    PluginRegistrarPublishService(registrar, DatabaseSettings::serviceName, static_cast<DatabaseSettings*>(settings),
                                  [](void* instance) { delete static_cast<DatabaseSettings*>(instance); });
    if (!choice.useSharedServer)
        return;
    // With the shared server chosen, the program's state lives there alone. This library is
    // registered before the local store and the engine hands out the first service of a name, so
    // nothing reaches the local file by mistake, also while the server cannot be reached.
    auto* store =
        new merivo::services::PostgresStateStore(choice.server, merivo::services::askKeyringPassword(choice.server));
    PluginRegistrarPublishService(registrar, StateStore::serviceName, static_cast<StateStore*>(store),
                                  [](void* instance) { delete static_cast<StateStore*>(instance); });
}
