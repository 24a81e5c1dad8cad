#include "state_storage.h"

#include "core/catalogue.h"
#include "core/offer_numbering.h"
#include "core/offer_rows.h"
#include "core/row_ids.h"
#include "core/settings_merge.h"
#include "store_failure_text.h"

#include <QMutexLocker>
#include <QtConcurrent/QtConcurrentRun>

namespace merivo {

using platform::StoreChanges;
using platform::StoreResult;

StateStorage::StateStorage(platform::StateStore& store)
    : m_store(store) {
    m_worker.setMaxThreadCount(1);
    // One long-lived thread: database connections belong to the thread that opened them.
    m_worker.setExpiryTimeout(-1);
}

StateStorage::~StateStorage() {
    if (m_watching)
        m_store.watchForChanges({});
    m_worker.waitForDone();
    // The program ends (also on SIGTERM): what is still pending gets one more attempt.
    if (m_pending.load())
        retry().waitForFinished();
    m_worker.waitForDone();
}

StateStorage::RowKey StateStorage::keyOf(const Offer* offer) const {
    QMutexLocker lock(&m_keysMutex);
    return m_keys.value(offer);
}

QFuture<StateStorage::LoadResult> StateStorage::load() {
    ++m_inFlight;
    return QtConcurrent::run(&m_worker, [this, language = currentAppLanguage] {
        LoadResult loaded = loadOnWorker(language);
        --m_inFlight;
        return loaded;
    });
}

QFuture<std::optional<StateStorage::Overview>> StateStorage::loadOverview() {
    ++m_inFlight;
    return QtConcurrent::run(&m_worker, [this]() -> std::optional<Overview> {
        StoreResult<platform::StoredRecords> read = m_store.loadOverview();
        --m_inFlight;
        if (!read.ok() || read.value().legacy)
            return std::nullopt;
        const platform::StoredRecords& records = read.value();
        Overview overview;
        overview.offers = records.offers.size();
        overview.openOffers = std::count_if(records.offers.cbegin(), records.offers.cend(),
                                            [](const auto& row) { return isOpen(statusFromCode(row.columns.status)); });
        // Read as the whole load reads them, so the counts and the language do not change when
        // it arrives; what cannot be read is reported by the whole load.
        QList<UnreadableEntry> unreadable;
        for (const platform::PriceRow& row : records.prices)
            overview.prices += decodeStoredPrice(row.json, unreadable).has_value() ? 1 : 0;
        if (records.settings) {
            if (std::optional<CompanySettings> settings = decodeStoredSettings(*records.settings, unreadable))
                overview.language = settings->language;
        }
        return overview;
    });
}

StateStorage::LoadResult StateStorage::loadOnWorker(AppLanguage language) {
    LoadResult loaded;
    StoreResult<platform::StoredRecords> read = m_store.load();
    if (!read.ok()) {
        loaded.readFailure = storeFailureText(read.problem(), m_store.location(), language);
        loaded.serverAway = read.problem().kind == platform::StoreProblem::Kind::Unreachable;
        m_state.read = false;
        m_state.readFailure = loaded.readFailure;
        return loaded;
    }
    // A new reading starts from what is stored; nothing of an earlier failed attempt stays.
    m_state = WorkerState{};
    m_state.read = true;
    {
        QMutexLocker lock(&m_keysMutex);
        m_keys.clear();
        m_headPosition = 0;
    }
    for (const platform::StoreProblem& notice : read.value().notices)
        loaded.notices.append(storeFailureText(notice, m_store.location(), language));
    if (read.value().legacy)
        adoptLegacy(*read.value().legacy, loaded);
    else
        adoptRows(read.value(), loaded);
    // Damaged rows leave the list and an earlier layout becomes the current one right away.
    if (m_state.migrationPending || !m_state.setAside.isEmpty())
        loaded.writeFailure = writePending(language).failure;
    return loaded;
}

// The earlier layout: its texts are read exactly as before, and every record read becomes a row
// of its own, in the same order. All of it is written as one change, with what was set aside.
void StateStorage::adoptLegacy(const platform::LegacyTexts& legacy, LoadResult& loaded) {
    loaded.state = decodeStoredState({legacy.offers, legacy.settings, legacy.prices});
    m_state.migrationPending = true;
    QMutexLocker lock(&m_keysMutex);
    for (qsizetype i = 0; i < loaded.state.offers.size(); ++i) {
        const RowKey key{newRowId(), i};
        m_keys.insert(loaded.state.offers[i].get(), key);
        m_state.offers.insert(key.id, {loaded.state.offers[i], key.position});
    }
    if (loaded.state.settings)
        m_state.settings = loaded.state.settings;
    for (PriceItem& entry : loaded.state.prices)
        entry.id = newRowId();
    m_state.prices = loaded.state.prices;
    for (const UnreadableEntry& entry : loaded.state.unreadable)
        m_state.setAside.append({entry.key, entry.text, entry.reason, QString()});
}

void StateStorage::adoptRows(platform::StoredRecords& records, LoadResult& loaded) {
    DecodedState& state = loaded.state;
    QMutexLocker lock(&m_keysMutex);
    for (platform::OfferRow& row : records.offers) {
        const qsizetype unreadableBefore = state.unreadable.size();
        std::optional<Offer> offer = decodeStoredOffer(row.json, state.unreadable);
        if (!offer) {
            for (qsizetype i = unreadableBefore; i < state.unreadable.size(); ++i) {
                const UnreadableEntry& entry = state.unreadable[i];
                m_state.setAside.append({entry.key, entry.text, entry.reason, row.id});
            }
            continue;
        }
        state.offers.append(std::make_shared<const Offer>(std::move(*offer)));
        m_keys.insert(state.offers.last().get(), {row.id, row.position});
        m_state.revisions.insert(row.id, row.revision);
        m_headPosition = std::min(m_headPosition, row.position);
    }
    lock.unlock();
    const qsizetype unreadableBefore = state.unreadable.size();
    if (records.settings) {
        state.settings = decodeStoredSettings(*records.settings, state.unreadable);
        m_state.storedSettings = records.settings;
    }
    for (const platform::PriceRow& row : records.prices) {
        if (std::optional<PriceItem> entry = decodeStoredPrice(row.json, state.unreadable)) {
            entry->id = row.id;
            state.prices.append(std::move(*entry));
        }
    }
    m_state.storedPrices = records.prices;
    for (qsizetype i = unreadableBefore; i < state.unreadable.size(); ++i) {
        const UnreadableEntry& entry = state.unreadable[i];
        m_state.setAside.append({entry.key, entry.text, entry.reason, QString()});
    }
}

template <typename Change> QFuture<StateStorage::SaveOutcome> StateStorage::submit(Change change) {
    ++m_inFlight;
    ++m_changeCount;
    return QtConcurrent::run(
        &m_worker, [this, change = std::move(change), language = currentAppLanguage]() mutable -> SaveOutcome {
            SaveOutcome outcome;
            if (!m_state.read) {
                outcome.failure = m_state.readFailure
                                      ? text::tr("storeUnreadNothingWritten", language).arg(*m_state.readFailure)
                                      : text::tr("storeNotReadYet", language);
            } else {
                change(m_state);
                outcome = writePending(language);
            }
            --m_inFlight;
            return outcome;
        });
}

QFuture<StateStorage::SaveOutcome> StateStorage::offerAdded(const OfferPtr& offer) {
    RowKey key{newRowId(), 0};
    {
        QMutexLocker lock(&m_keysMutex);
        key.position = --m_headPosition;
        m_keys.insert(offer.get(), key);
    }
    return submit([key, offer](WorkerState& state) { state.offers.insert(key.id, {offer, key.position}); });
}

QFuture<StateStorage::SaveOutcome> StateStorage::offerReplaced(const OfferPtr& previous, const OfferPtr& edited) {
    RowKey key;
    {
        QMutexLocker lock(&m_keysMutex);
        key = m_keys.take(previous.get());
        if (key.id.isEmpty()) // not stored yet (the store was never read): it gets a row of its own
            key = {newRowId(), --m_headPosition};
        m_keys.insert(edited.get(), key);
    }
    return submit([key, edited](WorkerState& state) { state.offers.insert(key.id, {edited, key.position}); });
}

QFuture<StateStorage::SaveOutcome> StateStorage::offerDeleted(const OfferPtr& offer) {
    RowKey key;
    {
        QMutexLocker lock(&m_keysMutex);
        key = m_keys.take(offer.get());
    }
    return submit([key](WorkerState& state) {
        if (key.id.isEmpty())
            return;
        state.offers.remove(key.id);
        state.conflicts.remove(key.id);
        // A row never written needs no removal.
        if (state.revisions.contains(key.id))
            state.deletedOffers.insert(key.id);
    });
}

QFuture<StateStorage::SaveOutcome> StateStorage::settingsChanged(const CompanySettings& settings,
                                                                 const PriceList& prices) {
    return submit([settings, prices](WorkerState& state) {
        state.settings = settings;
        state.prices = prices;
        // Each entry is one row: one without an id, or with the id of an entry before it, is new.
        QSet<QString> ids;
        for (PriceItem& entry : *state.prices) {
            if (entry.id.isEmpty() || ids.contains(entry.id))
                entry.id = newRowId();
            ids.insert(entry.id);
        }
    });
}

QFuture<StateStorage::SaveOutcome> StateStorage::retry() {
    ++m_inFlight;
    return QtConcurrent::run(&m_worker, [this, language = currentAppLanguage]() -> SaveOutcome {
        // A store that could not be read took no change, so none is pending.
        SaveOutcome outcome = m_state.read ? writePending(language) : SaveOutcome{};
        --m_inFlight;
        return outcome;
    });
}

QFuture<StateStorage::SaveOutcome> StateStorage::resolveConflict(const OfferConflict& conflict, ConflictChoice choice) {
    RowKey key;
    RowKey newKey;
    {
        QMutexLocker lock(&m_keysMutex);
        key = m_keys.value(conflict.mine.get());
        if (choice != ConflictChoice::Overwrite) {
            m_keys.remove(conflict.mine.get());
            if (conflict.theirs)
                m_keys.insert(conflict.theirs.get(), key);
        }
        if (choice == ConflictChoice::SaveMineAsNew) {
            newKey = {newRowId(), --m_headPosition};
            m_keys.insert(conflict.mine.get(), newKey);
        }
    }
    return submit([key, newKey, choice](WorkerState& state) {
        if (!state.conflicts.contains(key.id))
            return;
        const HeldOffer held = state.conflicts.take(key.id);
        // Whatever the choice, the stored row is now known at its current revision.
        state.revisions.insert(key.id, held.storedRevision);
        if (choice == ConflictChoice::Overwrite)
            state.offers.insert(key.id, held.mine);
        else if (choice == ConflictChoice::SaveMineAsNew)
            state.offers.insert(newKey.id, {held.mine.offer, newKey.position});
    });
}

// Everything pending goes in one write. Only what differs from what is stored is written: an
// offer its row, the price list the entries added, changed or removed here. An offer the store
// refuses because of what others did meanwhile is settled (renumbered, stored again as new, or
// held for the user's choice) and the rest is written without it.
StateStorage::SaveOutcome StateStorage::writePending(AppLanguage language) {
    SaveOutcome outcome;
    // Each round settles one refused offer; a store refusing more than this is reported.
    for (int round = 0; round < 100; ++round) {
        StoreChanges changes;
        changes.completesMigration = m_state.migrationPending;
        changes.setAside = m_state.setAside;
        changes.deletedOffers = QStringList(m_state.deletedOffers.cbegin(), m_state.deletedOffers.cend());
        for (auto it = m_state.offers.cbegin(); it != m_state.offers.cend(); ++it)
            changes.offers.append(offerRow(it.key(), it->position, m_state.revisions.value(it.key(), 0), *it->offer));
        QList<platform::PriceRow> priceRows;
        if (m_state.prices) {
            for (const PriceItem& entry : *m_state.prices)
                priceRows.append({entry.id, recordText(entry)});
            if (priceRows != m_state.storedPrices) {
                changes.prices = priceRows;
                changes.pricesOverStored = [base = m_state.storedPrices,
                                            mine = priceRows](const QList<platform::PriceRow>& stored) {
                    return priceListOverStored(base, mine, stored);
                };
            }
        }
        std::optional<QByteArray> settingsText;
        if (m_state.settings) {
            settingsText = recordText(*m_state.settings);
            if (settingsText != m_state.storedSettings) {
                changes.settings = settingsText;
                changes.settingsOverStored = [base = m_state.storedSettings,
                                              mine = *settingsText](const QByteArray& stored) {
                    return settingsOverStored(base, mine, stored);
                };
            }
        }

        const StoreResult<> written = m_store.apply(changes);
        if (!written.ok()) {
            if (settleRefusedOffer(written.problem(), outcome))
                continue;
            outcome.failure = storeFailureText(written.problem(), m_store.location(), language);
            outcome.serverAway = written.problem().kind == platform::StoreProblem::Kind::Unreachable;
            m_pending = true;
            return outcome;
        }
        for (const platform::OfferRow& row : changes.offers)
            m_state.revisions.insert(row.id, row.revision + 1);
        for (const QString& id : changes.deletedOffers)
            m_state.revisions.remove(id);
        // What the working list holds is what later saves are compared with; what others stored
        // meanwhile reaches the list through the refresh.
        if (m_state.prices)
            m_state.storedPrices = priceRows;
        if (settingsText)
            m_state.storedSettings = settingsText;
        m_state.migrationPending = false;
        m_state.offers.clear();
        m_state.deletedOffers.clear();
        m_state.prices.reset();
        m_state.settings.reset();
        m_state.setAside.clear();
        m_pending = !m_state.conflicts.isEmpty();
        return outcome;
    }
    outcome.failure = text::tr("storeKeptRefusingOffers", language);
    m_pending = true;
    return outcome;
}

bool StateStorage::settleRefusedOffer(const platform::StoreProblem& problem, SaveOutcome& outcome) {
    using Kind = platform::StoreProblem::Kind;
    if ((problem.kind != Kind::Conflict && problem.kind != Kind::NumberTaken) ||
        !m_state.offers.contains(problem.offerId))
        return false;
    if (problem.kind == Kind::NumberTaken) {
        renumber(m_state.offers[problem.offerId], outcome);
        return true;
    }
    PendingOffer mine = m_state.offers.take(problem.offerId);
    if (!problem.storedOffer) {
        // Deleted by someone else: what the user saved comes back as a new offer in its place.
        m_state.revisions.remove(problem.offerId);
        const RowKey key{newRowId(), mine.position};
        {
            QMutexLocker lock(&m_keysMutex);
            m_keys.insert(mine.offer.get(), key);
        }
        m_state.offers.insert(key.id, mine);
        outcome.savedAgainAsNew.append(mine.offer);
        return true;
    }
    OfferConflict conflict{mine.offer, nullptr, problem.changedBy, problem.storedOffer->changedAt};
    QList<UnreadableEntry> unreadable;
    if (std::optional<Offer> theirs = decodeStoredOffer(problem.storedOffer->json, unreadable))
        conflict.theirs = std::make_shared<const Offer>(std::move(*theirs));
    m_state.conflicts.insert(problem.offerId, {mine, problem.storedOffer->revision});
    outcome.conflicts.append(conflict);
    return true;
}

// The next free number of the offer's month among everything stored now; the store checks it
// again in the write, so a number taken once more meanwhile only leads to another round.
void StateStorage::renumber(PendingOffer& pending, SaveOutcome& outcome) {
    const StoreResult<QList<platform::OfferRow>> stored = m_store.loadOfferColumns();
    QStringList numbers;
    if (stored.ok()) {
        for (const platform::OfferRow& row : stored.value())
            numbers.append(row.columns.number);
    }
    numbers.append(pending.offer->number);
    auto renamed = std::make_shared<Offer>(*pending.offer);
    renamed->number = nextFreeNumber(pending.offer->number, numbers, QDateTime::currentDateTime());
    const OfferPtr after = std::move(renamed);
    {
        QMutexLocker lock(&m_keysMutex);
        m_keys.insert(after.get(), m_keys.value(pending.offer.get()));
    }
    // Renumbered again in a later round: the list still shows the first offer's number.
    auto earlier = std::find_if(outcome.renumbered.begin(), outcome.renumbered.end(),
                                [&](const Renumbered& each) { return each.after == pending.offer; });
    if (earlier != outcome.renumbered.end())
        earlier->after = after;
    else
        outcome.renumbered.append({pending.offer, after});
    pending.offer = after;
}

} // namespace merivo
