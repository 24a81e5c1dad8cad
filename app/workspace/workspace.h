#pragma once

#include "state_storage.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/offer.h"
#include "core/price_item.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <optional>

class QTimer;

namespace merivo {

// The working state of the whole run (the offers, newest first, the company settings and the
// price list) and its keeping in the store. Screens are views over it: they call its operations
// and redraw on its signals; none of them holds the state itself. Every change takes its place in
// the working state at once and is written in the background through `StateStorage`; what the
// write reports (a renumbered offer, a conflict with a colleague's save, a server that went away)
// is settled here. While the shared server does not answer, what is pending, or the first
// reading, is tried again every few seconds, and colleagues' saves are taken over as the store
// announces them. Later record kinds (invoices, clients) join the state here.
class Workspace : public QObject {
    Q_OBJECT
public:
    using ConflictChoice = StateStorage::ConflictChoice;
    using OfferConflict = StateStorage::OfferConflict;
    // Asks the user whose version of a conflicting offer wins. Without one, mine is kept as a new
    // offer, so nothing either side saved is lost.
    using ConflictQuestion = std::function<QCoro::Task<ConflictChoice>(OfferConflict conflict)>;

    Workspace(platform::StateStore& store, const Clock& clock, QObject* parent = nullptr);
    ~Workspace() override;

    void setConflictQuestion(ConflictQuestion ask) { m_askConflict = std::move(ask); }

    // Reads the store (again, after a failed reading). The overview arrives first, then the rest.
    void load();
    // The whole store has not been read yet; the overview may already be there.
    bool isLoading() const { return m_loading; }
    // The counts read from the list columns while the whole store is still being read.
    const std::optional<StateStorage::Overview>& overview() const { return m_overview; }
    // The store could not be read: nothing is shown or written until a reading succeeds.
    bool isUnreadable() const { return m_unreadable; }
    const QString& readFailure() const { return m_readFailure; }
    // The shared server does not answer; what waits is tried again every few seconds.
    bool isServerAway() const { return m_serverAway; }
    // Waits for the whole reading; true when the store was read. Only one caller waits at a time:
    // a further one meanwhile gets false at once.
    QCoro::Task<bool> whenLoaded();

    const OfferList& offers() const { return m_offers; }
    const CompanySettings& settings() const { return m_settings; }
    const PriceList& prices() const { return m_prices; }

    // A new offer with the next free number and the clock's date and time; not in the list yet.
    Offer newOffer() const;
    // A new offer with the content of `source` and the next free number; not in the list yet.
    Offer duplicateOf(const Offer& source) const;

    // The operations. Each changes the working state at once and writes the change; the task
    // completes with the write (and any conflict it raised) settled, true when all is stored.
    QCoro::Task<bool> addOffer(Offer offer);
    // `edited` takes the place of `before`; nothing happens when `before` was deleted meanwhile.
    QCoro::Task<bool> replaceOffer(OfferPtr before, Offer edited);
    QCoro::Task<bool> setStatus(OfferPtr offer, OfferStatus status);
    // False when the offer is not in the list. The write goes on in the background.
    bool deleteOffer(const OfferPtr& offer);
    QCoro::Task<bool> saveSettings(CompanySettings settings, PriceList prices);
    // Writes what is still pending.
    QCoro::Task<bool> saveAll();

    // While an offer is open in an editor (or the settings are open), a colleague's save of it
    // does not replace it: the user's own save meets the stored row as a conflict instead.
    void editingStarted(const OfferPtr& offer) { m_openInEditor.append(offer); }
    void editingEnded(const OfferPtr& offer) { m_openInEditor.removeOne(offer); }
    void setSettingsOpen(bool open) { m_settingsOpen = open; }
    // Takes over what another program stored (`table` changed, empty for anything), leaving alone
    // what is open in an editor or still to be written here. Calls that come while one runs are
    // folded into one more round.
    QCoro::Task<> refresh(QString table);

    // Whether an offer in the list other than `edited` lists the photo file at `path`.
    bool photoListedElsewhere(const QString& path, const OfferPtr& edited) const;

    // A change is still being written, or its write failed and waits for the next attempt.
    bool hasUnsavedChanges() const { return m_storage.hasUnsavedChanges(); }
    // Writes what is pending and waits for it: only for the end of the desktop session.
    void writePendingNow() { m_storage.retry().waitForFinished(); }
    // Waits until the storage worker has finished what it was given, without writing anything more.
    void waitForStorage() { m_storage.waitUntilIdle(); }

signals:
    // Something the screens show changed: the list, the settings, the prices, the reading's state.
    void changed();
    // A reading has finished, read or not.
    void loadFinished();
    // What the reading reported (entries set aside, a failed write, a backup): for the home screen.
    void loadReported(const QString& text);
    // What a write reported (a failure, a renumbered offer, the server gone or back): for the
    // screen on top.
    void saveReported(const QString& text);
    // Colleagues' saves were taken into the list.
    void takenOver();

private:
    QCoro::Task<> readStore();
    // Awaits a change's write and settles what it reported.
    QCoro::Task<bool> stored(QFuture<StateStorage::SaveOutcome> writing);
    QCoro::Task<bool> settle(OfferConflict conflict);
    // `after` takes the place of `before` in the list (by identity), when it is there.
    void swapOffer(const OfferPtr& before, const OfferPtr& after);
    void retryNow();

    const Clock& m_clock;
    StateStorage m_storage;
    ConflictQuestion m_askConflict;

    OfferList m_offers;
    CompanySettings m_settings;
    PriceList m_prices;
    bool m_loading = true;
    std::optional<StateStorage::Overview> m_overview;
    bool m_choiceWaiting = false;
    bool m_unreadable = false;
    QString m_readFailure;
    QList<OfferPtr> m_openInEditor; // as the editors got them; a refresh leaves them as they are
    bool m_settingsOpen = false;
    bool m_refreshing = false;
    QString m_refreshAgain; // what was announced while a refresh ran ("" for anything)
    bool m_refreshWanted = false;
    QTimer* m_retryTimer = nullptr;
    bool m_serverAway = false;
    bool m_retrying = false;
};

} // namespace merivo
