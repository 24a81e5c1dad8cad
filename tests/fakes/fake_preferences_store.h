/*
 * Holds texts by key in a hash, with one mutex around all state so that threads can share the
 * store. Read and write failures are set separately and last until set to an empty reason. The
 * test's own put() and value() bypass them, and put() is not counted as a write. The mutex is not
 * recursive, so a method that holds it must not call another that locks it.
 */
#pragma once

#include "platform/preferences_store.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

namespace merivo::test {

// An in-memory preferences store. It records every write and can be told to fail.
class FakePreferencesStore final : public platform::PreferencesStore {
public:
    std::optional<QString> read(const QString& key) override {
        QMutexLocker lock(&m_mutex);
        if (!m_readFailure.isEmpty())
            throw platform::StoreError(m_readFailure);
        // A missing key gives nullopt, while a stored empty text comes back as a value.
        const auto it = m_values.constFind(key);
        return it == m_values.cend() ? std::nullopt : std::optional<QString>(*it);
    }
    void writeAll(const QList<QPair<QString, QByteArray>>& values) override {
        QMutexLocker lock(&m_mutex);
        // Checked before the first insert, so a failing call changes nothing. A successful list
        // counts as one write whatever its length, and the later of two equal keys wins.
        if (!m_writeFailure.isEmpty())
            throw platform::StoreError(m_writeFailure);
        for (const auto& [key, value] : values)
            m_values.insert(key, QString::fromUtf8(value));
        ++m_writeCount;
    }
    void setAside(const QString& key, const QString& text, const QString& reason) override {
        QMutexLocker lock(&m_mutex);
        Q_UNUSED(reason);
        // Key and text are joined by a line break and the reason is dropped. The stored value
        // stays, and repeated entries are kept.
        m_setAside.append(key + QLatin1Char('\n') + text);
    }

    void put(const QString& key, const QString& value) {
        QMutexLocker lock(&m_mutex);
        m_values.insert(key, value);
    }
    std::optional<QString> value(const QString& key) {
        QMutexLocker lock(&m_mutex);
        return m_values.contains(key) ? std::optional<QString>(m_values.value(key)) : std::nullopt;
    }
    int writeCount() {
        QMutexLocker lock(&m_mutex);
        return m_writeCount;
    }
    QStringList setAsideEntries() {
        QMutexLocker lock(&m_mutex);
        return m_setAside;
    }
    bool isEmpty() {
        QMutexLocker lock(&m_mutex);
        return m_values.isEmpty();
    }
    void failWrites(const QString& reason) {
        QMutexLocker lock(&m_mutex);
        m_writeFailure = reason;
    }
    void failReads(const QString& reason) {
        QMutexLocker lock(&m_mutex);
        m_readFailure = reason;
    }

private:
    QMutex m_mutex;
    QHash<QString, QString> m_values;
    QStringList m_setAside;
    QString m_writeFailure;
    QString m_readFailure;
    int m_writeCount = 0;
};

} // namespace merivo::test
