#include "state_storage.h"

#include <QtConcurrent/QtConcurrentRun>

namespace merivo {

StateStorage::StateStorage(platform::PreferencesStore& store)
    : m_store(store) {
    m_worker.setMaxThreadCount(1);
    // One long-lived thread: database connections belong to the thread that opened them.
    m_worker.setExpiryTimeout(-1);
}

StateStorage::~StateStorage() {
    m_worker.waitForDone();
}

QFuture<StateStorage::LoadResult> StateStorage::load() {
    return QtConcurrent::run(&m_worker, [this]() -> LoadResult {
        LoadResult loaded;
        try {
            StoredTexts texts;
            texts.offers = m_store.read(offersKey());
            texts.settings = m_store.read(settingsKey());
            texts.prices = m_store.read(pricesKey());
            loaded.state = decodeStoredState(texts);
            for (const UnreadableEntry& entry : loaded.state.unreadable)
                m_store.setAside(entry.key, entry.text, entry.reason);
        } catch (const platform::StoreError& error) {
            loaded.state = {};
            loaded.error = error.description();
            m_readFailure = error.description();
        }
        return loaded;
    });
}

QFuture<std::optional<QString>> StateStorage::save(const OfferList& offers, const CompanySettings& settings,
                                                   const PriceList& prices) {
    // The lists are copied here, on the interface thread; offers in them are never changed in place,
    // so the worker can encode them while the user goes on.
    return QtConcurrent::run(&m_worker, [this, offers, settings, prices]() -> std::optional<QString> {
        if (m_readFailure)
            return QStringLiteral("the stored data could not be read (%1), so it is not overwritten")
                .arg(*m_readFailure);
        try {
            const EncodedState encoded = encodeState(offers, settings, prices);
            m_store.writeAll(
                {{offersKey(), encoded.offers}, {settingsKey(), encoded.settings}, {pricesKey(), encoded.prices}});
            return std::nullopt;
        } catch (const platform::StoreError& error) {
            return error.description();
        }
    });
}

} // namespace merivo
