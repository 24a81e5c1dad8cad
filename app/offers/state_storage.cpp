#include "state_storage.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace merivo {

StateStorage::StateStorage(platform::PreferencesStore& store) : m_store(store)
{
    m_worker.setMaxThreadCount(1);
    // One long-lived thread: database connections belong to the thread that opened them.
    m_worker.setExpiryTimeout(-1);
}

StateStorage::~StateStorage() { m_worker.waitForDone(); }

QCoro::Task<StateStorage::LoadResult> StateStorage::load()
{
    platform::PreferencesStore* store = &m_store;
    LoadResult result = co_await QtConcurrent::run(&m_worker, [store]() -> LoadResult {
        LoadResult loaded;
        try {
            StoredTexts texts;
            texts.offers = store->read(offersKey());
            texts.settings = store->read(settingsKey());
            texts.prices = store->read(pricesKey());
            loaded.state = decodeStoredState(texts);
            for (const UnreadableEntry& entry : loaded.state.unreadable)
                store->setAside(entry.key, entry.text, entry.reason);
        } catch (const platform::StoreError& error) {
            loaded.state = {};
            loaded.error = error.description();
        }
        return loaded;
    });
    if (result.error)
        m_readFailure = result.error;
    co_return result;
}

QCoro::Task<std::optional<QString>> StateStorage::save(OfferList offers, CompanySettings settings, PriceList prices)
{
    if (m_readFailure)
        co_return QStringLiteral("the stored data could not be read (%1), so it is not overwritten").arg(*m_readFailure);
    platform::PreferencesStore* store = &m_store;
    co_return co_await QtConcurrent::run(
        &m_worker,
        [store, offers = std::move(offers), settings = std::move(settings),
         prices = std::move(prices)]() -> std::optional<QString> {
            try {
                const EncodedState encoded = encodeState(offers, settings, prices);
                store->writeAll({{offersKey(), encoded.offers},
                                 {settingsKey(), encoded.settings},
                                 {pricesKey(), encoded.prices}});
                return std::nullopt;
            } catch (const platform::StoreError& error) {
                return error.description();
            }
        });
}

} // namespace merivo
