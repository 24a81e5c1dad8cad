#include "keyring_passwords.h"

#include <QCoroSignal>
#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace merivo::services {

namespace {

const QString keyringService = QStringLiteral("Merivo");

// QtKeychain would write the password into a plain settings file when no keyring runs, if asked
// to; it never is.
template <typename Job> void configure(Job& job, const platform::SharedServer& server) {
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(keyringKey(server));
}

} // namespace

QString keyringKey(const platform::SharedServer& server) {
    return QStringLiteral("%1@%2:%3/%4").arg(server.user, server.host).arg(server.port).arg(server.database);
}

QCoro::Task<std::optional<QString>> readKeyringPassword(platform::SharedServer server) {
    QKeychain::ReadPasswordJob job(keyringService);
    configure(job, server);
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
    if (job.error() != QKeychain::NoError)
        co_return std::nullopt;
    co_return job.textData();
}

std::optional<QString> readKeyringPasswordNow(const platform::SharedServer& server, int timeoutMs) {
    QKeychain::ReadPasswordJob job(keyringService);
    configure(job, server);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job.start();
    if (!finished)
        loop.exec();
    if (!finished || job.error() != QKeychain::NoError)
        return std::nullopt;
    return job.textData();
}

QCoro::Task<bool> writeKeyringPassword(platform::SharedServer server, QString password) {
    QKeychain::WritePasswordJob job(keyringService);
    configure(job, server);
    job.setTextData(password);
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
    co_return job.error() == QKeychain::NoError;
}

} // namespace merivo::services
