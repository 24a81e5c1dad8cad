#pragma once

#include "platform/preferences_store.h"

#include <QString>

namespace merivo::services {

// The preferences store as one SQLite file: table preferences(key, value) for the state, and
// set_aside for stored texts that could not be read.
class SqlitePreferencesStore final : public platform::PreferencesStore {
public:
    // `databasePath` is the file; its folder is created on first use.
    explicit SqlitePreferencesStore(QString databasePath);
    ~SqlitePreferencesStore() override;

    // $XDG_DATA_HOME/Merivo/merivo.sqlite on Linux; the platform's app-data folder elsewhere.
    static QString defaultDatabasePath();

    std::optional<QString> read(const QString& key) override;
    void writeAll(const QList<QPair<QString, QByteArray>>& values) override;
    void setAside(const QString& key, const QString& text, const QString& reason) override;

    QString databasePath() const { return m_databasePath; }

private:
    QString connectionName() const;
    void ensureOpen();

    QString m_databasePath;
    QString m_connectionPrefix;
};

} // namespace merivo::services
