#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>
#include <stdexcept>

namespace merivo::platform {

// A failure of the preferences store, with a description the user can read ("disk is full").
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const QString& description)
        : std::runtime_error(description.toStdString())
        , m_description(description) {}
    QString description() const { return m_description; }

private:
    QString m_description;
};

// The key-value store that holds the program's state as texts. Calls may come from a worker
// thread, but never two at once.
class PreferencesStore {
public:
    static constexpr const char* serviceName = "merivo.PreferencesStore";

    virtual ~PreferencesStore() = default;

    // The text under `key`, or nothing when it was never written. Throws StoreError.
    virtual std::optional<QString> read(const QString& key) = 0;

    // Writes every (key, UTF-8 text) pair in one transaction: afterwards either all values are new
    // or none is. Throws StoreError with the reason.
    virtual void writeAll(const QList<QPair<QString, QByteArray>>& values) = 0;

    // Keeps a stored text that could not be read, with why, so that no later write destroys it.
    // The same text is kept only once. Throws StoreError.
    virtual void setAside(const QString& key, const QString& text, const QString& reason) = 0;
};

} // namespace merivo::platform
