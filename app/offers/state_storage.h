#pragma once

#include "core/stored_state.h"
#include "platform/preferences_store.h"

#include <QFuture>
#include <QThreadPool>

#include <optional>

namespace merivo {

// Reads and writes the three stored values off the interface thread. Loads and saves run one
// after another on a single worker, in the order they were asked for, so the last save always
// wins; the window never waits for the encoding or the disk.
class StateStorage {
public:
    explicit StateStorage(platform::PreferencesStore& store);
    // Waits for a save still under way: what the user did is never dropped at exit.
    ~StateStorage();

    struct LoadResult {
        DecodedState state;
        std::optional<QString> error; // the store could not be read at all
    };
    // Reads the three values; what cannot be read is set aside in the store. Await the future.
    QFuture<LoadResult> load();

    // Writes all three values in one transaction. The future gives the reason when it failed.
    // (Plain futures, not coroutines: the snapshot is handed straight to the worker.)
    QFuture<std::optional<QString>> save(const OfferList& offers, const CompanySettings& settings,
                                         const PriceList& prices);

private:
    platform::PreferencesStore& m_store;
    QThreadPool m_worker;
    // When the stored state could not be read, writing would replace data the user still has on
    // disk; every save is refused instead, with the reason. Set and read on the worker only.
    std::optional<QString> m_readFailure;
};

} // namespace merivo
