#pragma once

#include "platform/database_choice.h"

#include <QString>

namespace merivo::services {

// This computer's database choice in a small settings file of its own (`database.ini` beside
// the local store), never in the shared data and never with a password in it; "Test connection"
// on a worker thread; passwords into the desktop's keyring.
class LocalDatabaseSettings final : public platform::DatabaseSettings {
public:
    explicit LocalDatabaseSettings(QString settingsPath);

    // $XDG_DATA_HOME/Merivo/database.ini on Linux; the platform's app-data folder elsewhere.
    static QString defaultSettingsPath();

    platform::DatabaseChoice choice() override;
    std::optional<QString> setChoice(const platform::DatabaseChoice& choice) override;
    QCoro::Task<platform::ConnectionReport> testConnection(platform::SharedServer server, QString password) override;
    QCoro::Task<bool> rememberPassword(platform::SharedServer server, QString password) override;

private:
    QString m_settingsPath;
};

} // namespace merivo::services
