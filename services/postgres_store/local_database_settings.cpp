/*
 * Keeps the database choice in an INI file and tests a connection without blocking the interface.
 * The file is opened anew for each read and each write, so the object holds no state but its path.
 * A test first completes a missing password from the keyring on the calling thread, then runs the
 * check itself on a pool thread and resumes with its report.
 */
#include "local_database_settings.h"

#include "connection_check.h"
#include "keyring_passwords.h"

#include <QCoroFuture>
#include <QDir>
#include <QFileInfo>
#include <QFuture>
#include <QSettings>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

namespace merivo::services {

using platform::DatabaseChoice;

namespace {

// The names as they stand in existing files: a renamed key makes a stored choice read as its
// default.
const QString sharedKey = QStringLiteral("database/shared_server");
const QString hostKey = QStringLiteral("server/host");
const QString portKey = QStringLiteral("server/port");
const QString databaseKey = QStringLiteral("server/database");
const QString userKey = QStringLiteral("server/user");
const QString tlsKey = QStringLiteral("server/require_tls");

} // namespace

LocalDatabaseSettings::LocalDatabaseSettings(QString settingsPath)
    : m_settingsPath(std::move(settingsPath)) {}

QString LocalDatabaseSettings::defaultSettingsPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/database.ini");
}

// A missing file is no error: QSettings then finds no values, so the local store is chosen and the
// port and database name keep the defaults of DatabaseChoice.
DatabaseChoice LocalDatabaseSettings::choice() {
    const QSettings file(m_settingsPath, QSettings::IniFormat);
    DatabaseChoice choice;
    choice.useSharedServer = file.value(sharedKey, false).toBool();
    choice.server.host = file.value(hostKey).toString();
    const int port = file.value(portKey, choice.server.port).toInt();
    // Text that is no number reads as 0, so "abc" and 70000 both fall outside the range and leave
    // the default port in place.
    if (port > 0 && port <= 65535)
        choice.server.port = port;
    choice.server.database = file.value(databaseKey, choice.server.database).toString();
    choice.server.user = file.value(userKey).toString();
    choice.server.requireTls = file.value(tlsKey, false).toBool();
    return choice;
}

// Returns the error text, or nothing on success. The server's fields are written even when the
// shared server is switched off, so they are still there when it is switched on again.
std::optional<QString> LocalDatabaseSettings::setChoice(const DatabaseChoice& choice) {
    const QString folder = QFileInfo(m_settingsPath).absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot create the folder %1").arg(QDir::toNativeSeparators(folder));
    QSettings file(m_settingsPath, QSettings::IniFormat);
    file.setValue(sharedKey, choice.useSharedServer);
    file.setValue(hostKey, choice.server.host);
    file.setValue(portKey, choice.server.port);
    file.setValue(databaseKey, choice.server.database);
    file.setValue(userKey, choice.server.user);
    file.setValue(tlsKey, choice.server.requireTls);
    // Writes now rather than when `file` is destroyed; otherwise status() would be read before the
    // write had a chance to fail.
    file.sync();
    if (file.status() != QSettings::NoError)
        return QStringLiteral("cannot write %1").arg(QDir::toNativeSeparators(m_settingsPath));
    return std::nullopt;
}

QCoro::Task<platform::ConnectionReport> LocalDatabaseSettings::testConnection(platform::SharedServer server,
                                                                              QString password) {
    // An empty password means none was typed, so the kept one is tried. If the keyring has none
    // either, the check runs with an empty password.
    if (password.isEmpty()) {
        const std::optional<QString> kept = co_await readKeyringPassword(server);
        password = kept.value_or(QString());
    }
    // Named, not a temporary inside co_await: GCC 12 destroys such temporaries twice.
    QFuture<platform::ConnectionReport> checking =
        QtConcurrent::run([server, password] { return checkServerConnection(server, password); });
    co_return co_await checking;
}

QCoro::Task<bool> LocalDatabaseSettings::rememberPassword(platform::SharedServer server, QString password) {
    co_return co_await writeKeyringPassword(server, password);
}

} // namespace merivo::services
