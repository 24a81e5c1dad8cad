#pragma once

#include "platform/state_store.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace merivo::test {

// An in-memory store that keeps rows as a real one does (revisions checked, the price list merged
// with the stored one as the change asks, one change applied whole or not at all); the contract
// suite (tests/postgres/store_contract_test.cpp) runs the same cases on it as on the real stores.
// It counts writes, keeps every change it applied, and can be told to fail.
class FakeStateStore final : public platform::StateStore {
public:
    platform::StoreResult<platform::StoredRecords> load() override {
        {
            std::unique_lock gate(m_gateMutex);
            m_gate.wait(gate, [this] { return !m_loadsHeld; });
        }
        QMutexLocker lock(&m_mutex);
        if (!m_readFailure.isEmpty())
            return platform::StoreProblem{m_readFailureKind, m_readFailure};
        platform::StoredRecords records;
        records.offers = sortedOffers();
        records.settings = m_settings;
        records.prices = m_prices;
        records.legacy = m_legacy;
        return records;
    }

    platform::StoreResult<QList<platform::OfferRow>> loadOfferColumns() override {
        QMutexLocker lock(&m_mutex);
        if (!m_readFailure.isEmpty())
            return platform::StoreProblem{m_readFailureKind, m_readFailure};
        QList<platform::OfferRow> rows = sortedOffers();
        for (platform::OfferRow& row : rows)
            row.json.clear();
        return rows;
    }

    platform::StoreResult<platform::StoredRecords> loadOverview() override {
        QMutexLocker lock(&m_mutex);
        if (!m_readFailure.isEmpty())
            return platform::StoreProblem{m_readFailureKind, m_readFailure};
        platform::StoredRecords records;
        if (m_legacy) {
            records.legacy.emplace();
            return records;
        }
        records.offers = sortedOffers();
        for (platform::OfferRow& row : records.offers)
            row.json.clear();
        records.settings = m_settings;
        records.prices = m_prices;
        return records;
    }

    platform::StoreResult<> apply(const platform::StoreChanges& changes) override {
        QMutexLocker lock(&m_mutex);
        if (!m_writeFailure.isEmpty())
            return platform::StoreProblem{m_writeFailureKind, m_writeFailure};
        if (m_legacy && !changes.completesMigration)
            return platform::StoreProblem{platform::StoreProblem::Kind::WriteRefused, QStringLiteral("not migrated")};
        // Worked on copies and kept only once the whole change is accepted.
        QHash<QString, platform::OfferRow> offers = m_offers;
        QStringList setAside = m_setAside;
        for (const platform::SetAsideEntry& entry : changes.setAside) {
            const QString kept = entry.key + QLatin1Char('\n') + entry.text;
            if (!setAside.contains(kept))
                setAside.append(kept);
            offers.remove(entry.offerId);
        }
        for (const QString& id : changes.deletedOffers)
            offers.remove(id);
        for (platform::OfferRow row : changes.offers) {
            const bool stored = offers.contains(row.id);
            if (stored != (row.revision > 0) || (stored && offers[row.id].revision != row.revision)) {
                platform::StoreProblem conflict(platform::StoreProblem::Kind::Conflict, QStringLiteral("conflict"));
                conflict.offerId = row.id;
                if (stored)
                    conflict.storedOffer = offers[row.id];
                conflict.changedBy = m_changedBy;
                return conflict;
            }
            const bool numberTaken = std::any_of(offers.cbegin(), offers.cend(), [&](const platform::OfferRow& other) {
                return other.id != row.id && other.columns.number == row.columns.number;
            });
            if (row.revision == 0 && numberTaken && !changes.completesMigration && !changes.keepsNumbers) {
                platform::StoreProblem taken(platform::StoreProblem::Kind::NumberTaken, QStringLiteral("taken"));
                taken.offerId = row.id;
                return taken;
            }
            ++row.revision;
            row.changedAt = QDateTime::currentDateTimeUtc();
            offers.insert(row.id, row);
        }
        m_offers = offers;
        m_setAside = setAside;
        if (changes.prices)
            m_prices = changes.pricesOverStored ? changes.pricesOverStored(m_prices) : *changes.prices;
        if (changes.settings)
            m_settings = changes.settings;
        if (changes.completesMigration)
            m_legacy.reset();
        m_applied.append(changes);
        return {};
    }

    QString location() const override { return QStringLiteral("memory"); }

    void watchForChanges(std::function<void(const QString& table)> changed) override {
        QMutexLocker lock(&m_mutex);
        m_watcher = std::move(changed);
    }
    // Tells the watcher that `table` changed, as a shared server announces another program's save.
    void announce(const QString& table) {
        std::function<void(const QString&)> watcher;
        {
            QMutexLocker lock(&m_mutex);
            watcher = m_watcher;
        }
        if (watcher)
            watcher(table);
    }

    // Seeds a stored value as rows: the elements of an array each become a row, in order.
    void put(const QString& key, const QString& text) {
        QMutexLocker lock(&m_mutex);
        const QByteArray bytes = text.toUtf8();
        if (key == QLatin1String("merivo_settings")) {
            m_settings = bytes;
            return;
        }
        const QJsonArray elements = QJsonDocument::fromJson(bytes).array();
        if (key == QLatin1String("merivo_prices"))
            m_prices.clear();
        for (qsizetype i = 0; i < elements.size(); ++i) {
            const QByteArray element = elementText(elements[i]);
            if (key == QLatin1String("merivo_prices")) {
                m_prices.append({QStringLiteral("seeded-price-%1").arg(i), element});
            } else {
                platform::OfferRow row;
                row.id = QStringLiteral("seeded-%1").arg(i);
                row.position = i;
                row.revision = 1;
                row.json = element;
                // The columns a real store fills from the record, as far as a list shows them.
                const QJsonObject fields = elements[i].toObject();
                row.columns.number = fields.value(QStringLiteral("number")).toString();
                row.columns.status = fields.value(QStringLiteral("status")).toString();
                m_offers.insert(row.id, row);
            }
        }
    }
    // Seeds a store in the earlier layout: one JSON text per key.
    void putLegacy(const platform::LegacyTexts& texts) {
        QMutexLocker lock(&m_mutex);
        m_legacy = texts;
    }
    // A stored value as the earlier layout held it: the rows' texts joined into one array.
    std::optional<QString> value(const QString& key) {
        QMutexLocker lock(&m_mutex);
        if (key == QLatin1String("merivo_settings"))
            return m_settings ? std::optional<QString>(QString::fromUtf8(*m_settings)) : std::nullopt;
        QList<QByteArray> texts;
        if (key == QLatin1String("merivo_prices")) {
            for (const platform::PriceRow& row : std::as_const(m_prices))
                texts.append(row.json);
        } else {
            for (const platform::OfferRow& row : sortedOffers())
                texts.append(row.json);
        }
        if (texts.isEmpty())
            return std::nullopt;
        return QString::fromUtf8('[' + texts.join(',') + ']');
    }
    QList<platform::OfferRow> offerRows() {
        QMutexLocker lock(&m_mutex);
        return sortedOffers();
    }
    QList<platform::StoreChanges> appliedChanges() {
        QMutexLocker lock(&m_mutex);
        return m_applied;
    }
    int writeCount() {
        QMutexLocker lock(&m_mutex);
        return static_cast<int>(m_applied.size());
    }
    QStringList setAsideEntries() {
        QMutexLocker lock(&m_mutex);
        return m_setAside;
    }
    bool isEmpty() {
        QMutexLocker lock(&m_mutex);
        return m_offers.isEmpty() && m_prices.isEmpty() && !m_settings;
    }
    // Back to an empty store that was never written.
    void clear() {
        QMutexLocker lock(&m_mutex);
        m_offers.clear();
        m_prices.clear();
        m_settings.reset();
        m_legacy.reset();
        m_setAside.clear();
        m_applied.clear();
        m_writeFailure.clear();
        m_readFailure.clear();
    }
    // Who a conflict names as the last writer.
    void setChangedBy(const QString& who) {
        QMutexLocker lock(&m_mutex);
        m_changedBy = who;
    }
    // Every later call fails with `reason`; an empty reason ends the failures.
    void failWrites(const QString& reason,
                    platform::StoreProblem::Kind kind = platform::StoreProblem::Kind::WriteRefused) {
        QMutexLocker lock(&m_mutex);
        m_writeFailure = reason;
        m_writeFailureKind = kind;
    }
    void failReads(const QString& reason,
                   platform::StoreProblem::Kind kind = platform::StoreProblem::Kind::Unreadable) {
        QMutexLocker lock(&m_mutex);
        m_readFailure = reason;
        m_readFailureKind = kind;
    }
    // load() waits until releaseLoads(): what the program does before the whole store is read.
    void holdLoads() {
        const std::lock_guard gate(m_gateMutex);
        m_loadsHeld = true;
    }
    void releaseLoads() {
        const std::lock_guard gate(m_gateMutex);
        m_loadsHeld = false;
        m_gate.notify_all();
    }

private:
    static QByteArray elementText(const QJsonValue& value) {
        const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        return wrapped.mid(1, wrapped.size() - 2);
    }
    QList<platform::OfferRow> sortedOffers() const {
        QList<platform::OfferRow> rows = m_offers.values();
        // Rows at one position in the order of their keys, as the file store reads them, not in
        // the hash's order of the moment.
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
            return a.position != b.position ? a.position < b.position : a.id < b.id;
        });
        return rows;
    }

    QMutex m_mutex;
    QHash<QString, platform::OfferRow> m_offers;
    QList<platform::PriceRow> m_prices; // in list order
    std::optional<QByteArray> m_settings;
    std::optional<platform::LegacyTexts> m_legacy;
    QStringList m_setAside;
    QList<platform::StoreChanges> m_applied;
    QString m_writeFailure;
    QString m_readFailure;
    platform::StoreProblem::Kind m_writeFailureKind = platform::StoreProblem::Kind::WriteRefused;
    platform::StoreProblem::Kind m_readFailureKind = platform::StoreProblem::Kind::Unreadable;
    QString m_changedBy;
    std::function<void(const QString&)> m_watcher;
    // The standard library's, not QMutex with QWaitCondition: QWaitCondition::wait unlocks a QMutex
    // inside QtCore, where ThreadSanitizer does not see it, so it took the waiting load for still
    // holding the lock (a double lock, and races under it).
    std::mutex m_gateMutex;
    std::condition_variable m_gate;
    bool m_loadsHeld = false;
};

} // namespace merivo::test
