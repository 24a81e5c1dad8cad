#pragma once

#include "core/stored_state.h"
#include "platform/state_store.h"

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QMutex>
#include <QSet>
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
        QStringList notices;     // e.g. a backup that could not be written
        bool serverAway = false; // the failure is a server that does not answer now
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

    // A saved offer that another program wrote since it was read: the user chooses whose wins.
    struct OfferConflict {
        OfferPtr mine;       // as it stands in the working list, not stored
        OfferPtr theirs;     // as stored now; nothing when the stored row cannot be read
        QString changedBy;   // who stored it ("ana@laptop-ured"); empty when the store does not say
        QDateTime changedAt; // when, in UTC
    };
    enum class ConflictChoice {
        KeepTheirs,    // mine is dropped; theirs takes its place in the list
        SaveMineAsNew, // theirs takes its place, mine is stored as a new offer at the head
        Overwrite,     // mine is stored over theirs
    };
    // A new offer that had to change its number because another offer got it first.
    struct Renumbered {
        OfferPtr before; // as it stands in the working list
        OfferPtr after;  // the same offer with the number it is stored under
    };

    // The outcome of a change's write.
    struct SaveOutcome {
        std::optional<QString> failure;  // why something pending is still not stored
        bool serverAway = false;         // the failure is a server that does not answer now
        QList<Renumbered> renumbered;    // stored under another number than the list shows
        QList<OfferPtr> savedAgainAsNew; // deleted by someone else meanwhile, stored again as new offers
        QList<OfferConflict> conflicts;  // not stored: they wait for the user's choice
    };

    // `offer` was put at the head of the list.
    QFuture<SaveOutcome> offerAdded(const OfferPtr& offer);
    // `edited` took the place of `previous` in the list.
    QFuture<SaveOutcome> offerReplaced(const OfferPtr& previous, const OfferPtr& edited);
    QFuture<SaveOutcome> offerDeleted(const OfferPtr& offer);
    // The price entries are stored by their ids: an entry without one is a new entry. Only what
    // this program changed is written over what others stored meanwhile (see priceListOverStored).
    QFuture<SaveOutcome> settingsChanged(const CompanySettings& settings, const PriceList& prices);
    // Writes whatever is still pending.
    QFuture<SaveOutcome> retry();
    // The user's answer to a conflict the last outcome reported. The working list follows the
    // choice the same way (see ConflictChoice).
    QFuture<SaveOutcome> resolveConflict(const OfferConflict& conflict, ConflictChoice choice);

    // What another program stored since this one last read or wrote, for the working state to
    // take over (refresh, then adoptRefreshed on the interface thread).
    struct StoredOffer {
        QString id;
        qint64 position = 0;
        qint64 revision = 0;
        OfferPtr offer;           // nothing when the row is as this program knows it
        bool changedHere = false; // this program has a change of it still to write
    };
    struct Refreshed {
        std::optional<QList<StoredOffer>> offers; // all stored offers in list order, when any changed
        QSet<QString> changedHere;                // rows this program has still to write
        std::optional<CompanySettings> settings;  // changed elsewhere and not here
        std::optional<QByteArray> settingsText;
        std::optional<PriceList> prices; // changed elsewhere and not here
        QList<platform::PriceRow> priceRows;
        std::optional<QString> failure; // the store could not be read
        quint64 changeCount = 0;        // changes handed over when the refresh was asked for
    };
    // Reads what changed; `table` is what the store said changed ("offers", ... or empty for
    // anything). Only the list's columns are read when the offers are all as this program knows.
    QFuture<Refreshed> refresh(const QString& table);
    // What the working state becomes with `refreshed`: nothing when a change was handed over
    // since the refresh was asked for (then ask again). Offers in `keepAsIs` (open in an editor)
    // and offers with a change still to be written stay as they are, so their later save meets
    // the stored row as a conflict; offers others deleted leave the list. With `takeRecords`
    // false the price list and the settings are left as they are.
    struct Adopted {
        OfferList offers;
        std::optional<CompanySettings> settings;
        std::optional<PriceList> prices;
    };
    std::optional<Adopted> adoptRefreshed(const OfferList& current, const Refreshed& refreshed,
                                          const QList<OfferPtr>& keepAsIs, bool takeRecords);

    // Calls `changed` on the interface thread's event loop when another program changed the store.
    void watchForChanges(QObject* receiver, std::function<void(const QString& table)> changed);

    // A change is being written or waits for a retry.
    bool hasUnsavedChanges() const { return m_inFlight.load() > 0 || m_pending.load(); }
    // Returns once every change handed over so far has been written or has failed; starts nothing.
    void waitUntilIdle() { m_worker.waitForDone(); }

private:
    struct RowKey {
        QString id;
        qint64 position = 0;
    };
    struct PendingOffer {
        OfferPtr offer;
        qint64 position = 0;
    };
    // A pending offer whose write was refused because the stored row changed.
    struct HeldOffer {
        PendingOffer mine;
        qint64 storedRevision = 0;
    };
    // What the worker knows of the store and what it still has to write. Touched on the worker only.
    struct WorkerState {
        bool read = false; // the store was read, so changes may be written to it
        // Why the last reading failed, as the user was told; nothing before the first reading.
        std::optional<QString> readFailure;
        QHash<QString, qint64> revisions;       // stored offers by id
        QList<platform::PriceRow> storedPrices; // the price list as last read or written here
        std::optional<QByteArray> storedSettings;
        bool migrationPending = false;
        QHash<QString, PendingOffer> offers;
        QSet<QString> deletedOffers;
        std::optional<PriceList> prices;
        std::optional<CompanySettings> settings;
        QList<platform::SetAsideEntry> setAside;
        QHash<QString, HeldOffer> conflicts; // by row id, until the user chooses
    };

    // `language` is the interface language when the call was made, for the failures' texts (the
    // interface thread changes the current one while the worker runs).
    LoadResult loadOnWorker(AppLanguage language);
    Refreshed refreshOnWorker(const QString& table);
    void adoptLegacy(const platform::LegacyTexts& legacy, LoadResult& loaded);
    void adoptRows(platform::StoredRecords& records, LoadResult& loaded);
    SaveOutcome writePending(AppLanguage language);
    // Settles what a refused write reported about one pending offer, so the rest can be written:
    // false when the problem is not one of a pending offer.
    bool settleRefusedOffer(const platform::StoreProblem& problem, SaveOutcome& outcome);
    void renumber(PendingOffer& pending, SaveOutcome& outcome);
    template <typename Change> QFuture<SaveOutcome> submit(Change change);
    RowKey keyOf(const Offer* offer) const;

    platform::StateStore& m_store;
    QThreadPool m_worker;
    WorkerState m_state;
    std::atomic<int> m_inFlight{0};
    std::atomic<bool> m_pending{false};
    std::atomic<quint64> m_changeCount{0}; // changes handed over, counted on the interface thread
    bool m_watching = false;

    // Which row each offer of the working list is stored in. Filled by the worker while loading
    // and by the interface thread for each change, so it is guarded.
    mutable QMutex m_keysMutex;
    QHash<const Offer*, RowKey> m_keys;
    qint64 m_headPosition = 0; // the smallest position in use
};

} // namespace merivo
