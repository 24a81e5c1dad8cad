// How the working state takes over what other programs stored meanwhile (a shared server): the
// worker reads what differs from what this program knows, and the interface thread merges it
// into the list without touching what the user is working on.

#include "state_storage.h"

#include <QMutexLocker>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace merivo {

void StateStorage::watchForChanges(QObject* receiver, std::function<void(const QString& table)> changed) {
    m_watching = true;
    QPointer<QObject> target(receiver);
    m_store.watchForChanges([target, changed = std::move(changed)](const QString& table) {
        QMetaObject::invokeMethod(
            target.data(), [changed, table] { changed(table); }, Qt::QueuedConnection);
    });
}

QFuture<StateStorage::Refreshed> StateStorage::refresh(const QString& table) {
    const quint64 changeCount = m_changeCount.load();
    return QtConcurrent::run(&m_worker, [this, table, changeCount] {
        Refreshed refreshed = refreshOnWorker(table);
        refreshed.changeCount = changeCount;
        return refreshed;
    });
}

StateStorage::Refreshed StateStorage::refreshOnWorker(const QString& table) {
    Refreshed refreshed;
    if (!m_state.read)
        return refreshed; // the screen already says the store could not be read
    refreshed.changedHere = QSet<QString>(m_state.offers.keyBegin(), m_state.offers.keyEnd());
    for (auto it = m_state.conflicts.cbegin(); it != m_state.conflicts.cend(); ++it)
        refreshed.changedHere.insert(it.key());

    // The columns alone tell whether any offer differs from what this program knows; then only
    // the offers that differ are read whole.
    QList<platform::OfferRow> listed;
    bool offersDiffer = false;
    if (table.isEmpty() || table == QLatin1String("offers")) {
        platform::StoreResult<QList<platform::OfferRow>> columns = m_store.loadOfferColumns();
        if (!columns.ok()) {
            refreshed.failure = columns.problem().description;
            return refreshed;
        }
        listed = std::move(columns.value());
        offersDiffer = listed.size() != m_state.revisions.size() ||
                       std::any_of(listed.cbegin(), listed.cend(), [this](const platform::OfferRow& row) {
                           return m_state.revisions.value(row.id, -1) != row.revision;
                       });
    }
    QList<UnreadableEntry> unreadable; // a row that cannot be read now is set aside at the next start
    if (offersDiffer) {
        QStringList changedIds;
        for (const platform::OfferRow& row : std::as_const(listed)) {
            if (m_state.revisions.value(row.id, -1) != row.revision)
                changedIds.append(row.id);
        }
        const platform::StoreResult<QList<platform::OfferRow>> read = m_store.loadOffers(changedIds);
        if (!read.ok()) {
            refreshed.failure = read.problem().description;
            return refreshed;
        }
        QHash<QString, const platform::OfferRow*> changedRows;
        for (const platform::OfferRow& row : read.value())
            changedRows.insert(row.id, &row);
        refreshed.offers.emplace();
        for (const platform::OfferRow& row : std::as_const(listed)) {
            StoredOffer stored{row.id, row.position, row.revision, nullptr, refreshed.changedHere.contains(row.id)};
            if (m_state.revisions.value(row.id, -1) != row.revision) {
                // Read whole a moment after its columns: the row as read then is the one taken over,
                // and a row deleted in between is gone.
                const platform::OfferRow* whole = changedRows.value(row.id);
                if (!whole)
                    continue;
                stored.position = whole->position;
                stored.revision = whole->revision;
                if (std::optional<Offer> offer = decodeStoredOffer(whole->json, unreadable))
                    stored.offer = std::make_shared<const Offer>(std::move(*offer));
                else
                    continue;
            }
            refreshed.offers->append(stored);
        }
    }
    if (table == QLatin1String("offers"))
        return refreshed;

    const platform::StoreResult<platform::StoredRecords> overview = m_store.loadOverview();
    if (!overview.ok()) {
        refreshed.failure = overview.problem().description;
        return refreshed;
    }
    const platform::StoredRecords& records = overview.value();
    if (records.settings && records.settings != m_state.storedSettings && !m_state.settings) {
        if (std::optional<CompanySettings> settings = decodeStoredSettings(*records.settings, unreadable)) {
            refreshed.settings = std::move(settings);
            refreshed.settingsText = records.settings;
        }
    }
    if (records.prices != m_state.storedPrices && !m_state.prices) {
        refreshed.prices.emplace();
        for (const platform::PriceRow& row : records.prices) {
            if (std::optional<PriceItem> entry = decodeStoredPrice(row.json, unreadable)) {
                entry->id = row.id;
                refreshed.prices->append(std::move(*entry));
            }
        }
        refreshed.priceRows = records.prices;
    }
    return refreshed;
}

std::optional<StateStorage::Adopted> StateStorage::adoptRefreshed(const OfferList& current, const Refreshed& refreshed,
                                                                  const QList<OfferPtr>& keepAsIs, bool takeRecords) {
    if (refreshed.changeCount != m_changeCount.load())
        return std::nullopt;
    Adopted adopted;
    QHash<QString, qint64> revisions; // of the rows taken over
    QStringList gone;                 // rows others deleted
    if (refreshed.offers) {
        QMutexLocker lock(&m_keysMutex);
        QHash<QString, OfferPtr> here;
        for (const OfferPtr& offer : current)
            here.insert(m_keys.value(offer.get()).id, offer);
        QList<std::pair<qint64, OfferPtr>> placed;
        QSet<QString> stored;
        for (const StoredOffer& row : *refreshed.offers) {
            stored.insert(row.id);
            const OfferPtr mine = here.value(row.id);
            if (mine && (!row.offer || row.changedHere || keepAsIs.contains(mine))) {
                placed.append({row.position, mine});
            } else if (row.offer) {
                placed.append({row.position, row.offer});
                m_keys.insert(row.offer.get(), {row.id, row.position});
                revisions.insert(row.id, row.revision);
            }
        }
        // Offers not stored: new ones still to be written and open ones stay; the rest were deleted.
        for (const OfferPtr& offer : current) {
            const RowKey key = m_keys.value(offer.get());
            if (stored.contains(key.id))
                continue;
            if (refreshed.changedHere.contains(key.id) || keepAsIs.contains(offer))
                placed.append({key.position, offer});
            else
                gone.append(key.id);
        }
        std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [position, offer] : placed) {
            adopted.offers.append(offer);
            m_headPosition = std::min(m_headPosition, position);
        }
    } else {
        adopted.offers = current;
    }
    std::optional<QByteArray> settingsText;
    std::optional<QList<platform::PriceRow>> priceRows;
    if (takeRecords) {
        adopted.settings = refreshed.settings;
        settingsText = refreshed.settingsText;
        adopted.prices = refreshed.prices;
        if (refreshed.prices)
            priceRows = refreshed.priceRows;
    }
    // What the list now shows is what this program knows as stored: later writes name these
    // revisions. Queued behind every change handed over before, as the change count ensured.
    m_worker.start([this, revisions, gone, settingsText, priceRows] {
        for (auto it = revisions.cbegin(); it != revisions.cend(); ++it)
            m_state.revisions.insert(it.key(), it.value());
        for (const QString& id : gone)
            m_state.revisions.remove(id);
        if (settingsText)
            m_state.storedSettings = settingsText;
        if (priceRows)
            m_state.storedPrices = *priceRows;
    });
    return adopted;
}

} // namespace merivo
