#include "workspace.h"

#include "core/catalogue.h"
#include "core/offer_numbering.h"

#include <QCoroFuture>
#include <QCoroSignal>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace merivo {

Workspace::Workspace(platform::StateStore& store, const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_storage(store) {
    // Made before the first reading, which may finish at once and already needs it.
    m_retryTimer = new QTimer(this);
    m_retryTimer->setInterval(5000);
    connect(m_retryTimer, &QTimer::timeout, this, [this] { retryNow(); });
    // A colleague's save on a shared server shows here without a restart.
    m_storage.watchForChanges(this, [this](const QString& table) {
        // The server is back (anything may have changed meanwhile): what waits goes now.
        if (table.isEmpty() && m_serverAway)
            retryNow();
        refresh(table);
    });
}

Workspace::~Workspace() = default;

void Workspace::load() {
    m_loading = true;
    m_unreadable = false;
    emit changed();
    readStore();
}

void Workspace::retryNow() {
    if (m_loading || m_retrying)
        return;
    if (m_unreadable) {
        if (m_serverAway)
            load(); // a store that refused to be read is read again only when the user asks
        return;
    }
    if (!m_storage.hasUnsavedChanges()) {
        m_retryTimer->stop();
        return;
    }
    m_retrying = true;
    [](QPointer<Workspace> self, QCoro::Task<bool> writing) -> QCoro::Task<> {
        co_await writing;
        if (self)
            self->m_retrying = false;
    }(QPointer<Workspace>(this), stored(m_storage.retry()));
}

QCoro::Task<> Workspace::readStore() {
    QPointer<Workspace> self(this);
    m_overview.reset();
    // Two steps on the storage's worker: the counts from the list columns first, then the whole
    // archive, which the screens' choices wait for.
    QFuture<std::optional<StateStorage::Overview>> overviewing = m_storage.loadOverview();
    QFuture<StateStorage::LoadResult> loading = m_storage.load();
    std::optional<StateStorage::Overview> overview = co_await overviewing;
    if (!self)
        co_return;
    if (overview && m_loading) {
        m_overview = overview;
        if (m_overview->language)
            currentAppLanguage = *m_overview->language;
        emit changed();
    }
    StateStorage::LoadResult result = co_await loading;
    if (!self)
        co_return;
    m_loading = false;
    m_overview.reset();
    // Nothing is taken (or changed) from a store that could not be read.
    m_unreadable = result.readFailure.has_value();
    m_readFailure = result.readFailure.value_or(QString());
    m_serverAway = result.serverAway;
    if (m_serverAway)
        m_retryTimer->start();
    else if (!m_storage.hasUnsavedChanges())
        m_retryTimer->stop();
    DecodedState& state = result.state;
    if (!m_unreadable) {
        m_offers = std::move(state.offers);
        if (state.settings) {
            m_settings = std::move(*state.settings);
            currentAppLanguage = m_settings.language;
        }
        m_prices = std::move(state.prices);
    }
    emit changed();
    QStringList messages;
    if (!state.unreadable.isEmpty())
        messages.append(QString::number(state.unreadable.size()) + QLatin1Char(' ') + text::trc("entriesSetAside"));
    if (result.writeFailure)
        messages.append(text::trc("saveFailed") + QStringLiteral(": ") + *result.writeFailure);
    for (const QString& notice : result.notices)
        messages.append(text::trc("backupFailed") + QStringLiteral(": ") + notice);
    if (!messages.isEmpty())
        emit loadReported(messages.join(u'\n'));
    emit loadFinished();
}

QCoro::Task<bool> Workspace::whenLoaded() {
    if (m_loading) {
        // A choice made on the counts alone would work on a partial state (a number handed out
        // twice, settings read back over a change), so it waits.
        if (m_choiceWaiting)
            co_return false;
        m_choiceWaiting = true;
        QPointer<Workspace> self(this);
        co_await qCoro(this, &Workspace::loadFinished);
        if (!self)
            co_return false;
        m_choiceWaiting = false;
    }
    co_return !m_unreadable;
}

Offer Workspace::newOffer() const {
    const QDateTime now = m_clock.now();
    Offer offer;
    offer.number = nextOfferNumber(m_offers, now);
    offer.date = formatDate(now);
    offer.time = formatTime(now);
    return offer;
}

Offer Workspace::duplicateOf(const Offer& source) const {
    return duplicateOffer(source, m_offers, m_clock.now());
}

QCoro::Task<bool> Workspace::addOffer(Offer offer) {
    const OfferPtr added = std::make_shared<const Offer>(std::move(offer));
    m_offers.prepend(added);
    emit changed();
    QFuture<StateStorage::SaveOutcome> writing = m_storage.offerAdded(added);
    co_return co_await stored(writing);
}

QCoro::Task<bool> Workspace::replaceOffer(OfferPtr before, Offer edited) {
    const qsizetype position = m_offers.indexOf(before); // by identity: numbers are not unique
    if (position < 0)
        co_return false; // deleted meanwhile: the edit is dropped
    const OfferPtr after = std::make_shared<const Offer>(std::move(edited));
    m_offers[position] = after;
    emit changed();
    QFuture<StateStorage::SaveOutcome> writing = m_storage.offerReplaced(before, after);
    co_return co_await stored(writing);
}

QCoro::Task<bool> Workspace::setStatus(OfferPtr offer, OfferStatus status) {
    if (!m_offers.contains(offer))
        co_return false;
    // Offers in the list are replaced, never changed: a view may still hold the one before.
    Offer marked = offer->copy();
    marked.status = status;
    co_return co_await replaceOffer(std::move(offer), std::move(marked));
}

bool Workspace::deleteOffer(const OfferPtr& offer) {
    if (!m_offers.removeOne(offer))
        return false;
    emit changed();
    // Not awaited: the archive reports the deletion at once, and a failed write, which comes
    // later, is then shown over it.
    stored(m_storage.offerDeleted(offer));
    return true;
}

QCoro::Task<bool> Workspace::saveSettings(CompanySettings settings, PriceList prices) {
    m_settings = std::move(settings);
    m_prices = std::move(prices);
    QFuture<StateStorage::SaveOutcome> writing = m_storage.settingsChanged(m_settings, m_prices);
    QPointer<Workspace> self(this);
    const bool written = co_await stored(writing);
    if (self)
        emit changed();
    co_return written;
}

QCoro::Task<bool> Workspace::saveAll() {
    QFuture<StateStorage::SaveOutcome> writing = m_storage.retry();
    co_return co_await stored(writing);
}

QCoro::Task<> Workspace::refresh(QString table) {
    if (m_refreshing) {
        // Two different tables announced meanwhile: read everything.
        m_refreshAgain = m_refreshWanted && m_refreshAgain != table ? QString() : table;
        m_refreshWanted = true;
        co_return;
    }
    if (m_loading || m_unreadable)
        co_return;
    QPointer<Workspace> self(this);
    m_refreshing = true;
    for (;;) {
        QFuture<StateStorage::Refreshed> reading = m_storage.refresh(table);
        const StateStorage::Refreshed refreshed = co_await reading;
        if (!self)
            co_return;
        std::optional<StateStorage::Adopted> adopted =
            m_storage.adoptRefreshed(m_offers, refreshed, m_openInEditor, !m_settingsOpen);
        if (adopted) {
            m_offers = std::move(adopted->offers);
            if (adopted->settings)
                m_settings = std::move(*adopted->settings);
            if (adopted->prices)
                m_prices = std::move(*adopted->prices);
            emit changed();
            emit takenOver();
        } else if (!m_refreshWanted) {
            // The user changed something meanwhile: read again once that is on its way.
            m_refreshWanted = true;
            m_refreshAgain = table;
        }
        if (!m_refreshWanted)
            break;
        m_refreshWanted = false;
        table = m_refreshAgain;
    }
    m_refreshing = false;
}

QCoro::Task<bool> Workspace::stored(QFuture<StateStorage::SaveOutcome> writing) {
    QPointer<Workspace> self(this);
    const StateStorage::SaveOutcome outcome = co_await writing;
    if (!self)
        co_return !outcome.failure;
    // A failed change stays pending and goes again with the next one.
    QStringList messages;
    for (const StateStorage::Renumbered& renumbered : outcome.renumbered) {
        swapOffer(renumbered.before, renumbered.after);
        messages.append(text::trc("offerRenumbered").arg(renumbered.before->number, renumbered.after->number));
    }
    for (const OfferPtr& offer : outcome.savedAgainAsNew)
        messages.append(text::trc("offerSavedAgainAsNew").arg(offer->number));
    if (outcome.serverAway) {
        messages.append(text::trc("serverAway"));
        m_serverAway = true;
        m_retryTimer->start();
    } else if (outcome.failure) {
        messages.append(text::trc("saveFailed") + QStringLiteral(": ") + *outcome.failure);
    } else if (m_serverAway && !m_storage.hasUnsavedChanges()) {
        messages.append(text::trc("serverBack"));
        m_serverAway = false;
        m_retryTimer->stop();
    }
    if (!messages.isEmpty())
        emit saveReported(messages.join(u'\n'));
    emit changed();
    bool allStored = !outcome.failure;
    for (const StateStorage::OfferConflict& conflict : outcome.conflicts) {
        const bool resolved = co_await settle(conflict);
        if (!self)
            co_return false;
        allStored = resolved && allStored;
    }
    co_return allStored;
}

QCoro::Task<bool> Workspace::settle(OfferConflict conflict) {
    QPointer<Workspace> self(this);
    ConflictChoice choice = ConflictChoice::SaveMineAsNew;
    if (m_askConflict) {
        choice = co_await m_askConflict(conflict);
        if (!self)
            co_return false;
    }
    if (choice != ConflictChoice::Overwrite) {
        // Theirs takes mine's place in the list; mine either goes or comes first as a new offer.
        if (conflict.theirs)
            swapOffer(conflict.mine, conflict.theirs);
        else
            m_offers.removeOne(conflict.mine);
        if (choice == ConflictChoice::SaveMineAsNew)
            m_offers.prepend(conflict.mine);
    }
    emit changed();
    QFuture<StateStorage::SaveOutcome> writing = m_storage.resolveConflict(conflict, choice);
    co_return co_await stored(writing);
}

void Workspace::swapOffer(const OfferPtr& before, const OfferPtr& after) {
    const qsizetype position = m_offers.indexOf(before);
    if (position >= 0)
        m_offers[position] = after;
}

bool Workspace::photoListedElsewhere(const QString& path, const OfferPtr& edited) const {
    return std::any_of(m_offers.cbegin(), m_offers.cend(),
                       [&](const OfferPtr& offer) { return offer != edited && offer->previousWorks.contains(path); });
}

} // namespace merivo
