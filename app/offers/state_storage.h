#pragma once

#include "core/stored_state.h"
#include "platform/state_store.h"

#include <QFuture>
#include <QHash>
#include <QMutex>
#include <QThreadPool>

#include <atomic>
#include <optional>

namespace merivo {

// Keeps the stored state in step with the home screen's working state, one record at a time, off
// the interface thread. Every change is handed to a single worker in the order it was made; the
// worker writes it as rows (an added or edited offer writes its own row, a deleted one removes
// its row). A change whose write failed stays pending and goes again with the next change, with
// retry() and before the program ends, so nothing the user did is dropped in silence. The window
// never waits: the encoding and the disk are the worker's.
class StateStorage {
public:
    explicit StateStorage(platform::StateStore& store);
    // Waits for the worker: a write under way is finished, never cut off.
    ~StateStorage();

    struct LoadResult {
        DecodedState state;
        // The store could not be read: nothing is written to it until a load succeeds.
        std::optional<QString> readFailure;
        // Reading succeeded, but setting aside damaged rows or bringing the store up to date
        // could not be written; that stays pending.
        std::optional<QString> writeFailure;
        QStringList notices; // e.g. a backup that could not be written
    };
    // Reads everything; what cannot be read is set aside in the store. Loading again after a
    // failed load tries anew.
    QFuture<LoadResult> load();

    // What the home screen shows before the whole archive is read, from the list columns and the
    // settings and price entries, without reading an offer's JSON form.
    struct Overview {
        qsizetype offers = 0;
        qsizetype openOffers = 0; // drafts and sent offers
        qsizetype prices = 0;
        std::optional<AppLanguage> language; // the stored settings' language
    };
    // Nothing when the store gives no overview (an earlier layout, a read that failed): then only
    // the whole load tells. Asked for before load(), it arrives first.
    QFuture<std::optional<Overview>> loadOverview();

    // The outcome of a change's write: nothing when everything pending is stored, or why not.
    using SaveOutcome = std::optional<QString>;

    // `offer` was put at the head of the list.
    QFuture<SaveOutcome> offerAdded(const OfferPtr& offer);
    // `edited` took the place of `previous` in the list.
    QFuture<SaveOutcome> offerReplaced(const OfferPtr& previous, const OfferPtr& edited);
    QFuture<SaveOutcome> offerDeleted(const OfferPtr& offer);
    QFuture<SaveOutcome> settingsChanged(const CompanySettings& settings, const PriceList& prices);
    // Writes whatever is still pending.
    QFuture<SaveOutcome> retry();

    // A change is being written or waits for a retry.
    bool hasUnsavedChanges() const { return m_inFlight.load() > 0 || m_pending.load(); }

private:
    struct RowKey {
        QString id;
        qint64 position = 0;
    };
    struct PendingOffer {
        OfferPtr offer;
        qint64 position = 0;
    };
    // What the worker knows of the store and what it still has to write. Touched on the worker only.
    struct WorkerState {
        std::optional<QString> readFailure = QStringLiteral("the stored data has not been read yet");
        QHash<QString, qint64> revisions; // stored offers by id
        QList<QByteArray> storedPrices;
        std::optional<QByteArray> storedSettings;
        bool migrationPending = false;
        QHash<QString, PendingOffer> offers;
        QSet<QString> deletedOffers;
        std::optional<PriceList> prices;
        std::optional<CompanySettings> settings;
        QList<platform::SetAsideEntry> setAside;
    };

    LoadResult loadOnWorker();
    void adoptLegacy(const platform::LegacyTexts& legacy, LoadResult& loaded);
    void adoptRows(platform::StoredRecords& records, LoadResult& loaded);
    SaveOutcome writePending();
    template <typename Change> QFuture<SaveOutcome> submit(Change change);
    RowKey keyOf(const Offer* offer) const;

    platform::StateStore& m_store;
    QThreadPool m_worker;
    WorkerState m_state;
    std::atomic<int> m_inFlight{0};
    std::atomic<bool> m_pending{false};

    // Which row each offer of the working list is stored in. Filled by the worker while loading
    // and by the interface thread for each change, so it is guarded.
    mutable QMutex m_keysMutex;
    QHash<const Offer*, RowKey> m_keys;
    qint64 m_headPosition = 0; // the smallest position in use
};

} // namespace merivo
