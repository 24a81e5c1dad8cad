/*
 * Every function here builds a QtKeychain job and sets it up through the same helper; they differ
 * in how they wait for it. The coroutines suspend until `finished`, one reader blocks in a nested
 * event loop, and another hands back a callable that waits on a future. Reading and writing derive
 * the entry's key the same way, so a password that was written is found by each reader.
 */
#include "keyring_passwords.h"

#include <QCoroSignal>
#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <chrono>
#include <future>
#include <memory>

namespace merivo::services {

namespace {

const QString keyringService = QStringLiteral("Merivo");

// QtKeychain would write the password into a plain settings file when no keyring runs, if asked
// to; it never is.
template <typename Job> void configure(Job& job, const platform::SharedServer& server) {
    // QtKeychain jobs delete themselves once finished unless told not to, which must not happen to
    // those living on the stack or in a coroutine frame.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(keyringKey(server));
}

} // namespace

// User ana on host office, port 5432, database offers gives "ana@office:5432/offers". Changing the
// format leaves passwords already kept under the old key unfound.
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
    // Set apart from the loop because quit() does nothing to a loop not yet running: a job that
    // finishes inside start() must skip exec(), or the wait would last the whole timeout.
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

PasswordSource askKeyringPassword(const platform::SharedServer& server, int timeoutMs) {
    auto answer = std::make_shared<std::promise<QString>>();
    std::shared_future<QString> answered = answer->get_future().share();
    auto* job = new QKeychain::ReadPasswordJob(keyringService);
    configure(*job, server);
    // This job outlives the function, so it deletes itself after `finished`.
    job->setAutoDelete(true);
    QObject::connect(job, &QKeychain::Job::finished, [answer](QKeychain::Job* done) {
        const bool found = done->error() == QKeychain::NoError;
        answer->set_value(found ? static_cast<QKeychain::ReadPasswordJob*>(done)->textData() : QString());
    });
    job->start();
    // Counted from the asking, not from the first use: with 3000 ms, a source first called 2 s
    // later waits 1 s at most. The shared future lets the source be called again, as for a
    // reconnect, with the same answer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    return [answered, deadline] {
        return answered.wait_until(deadline) == std::future_status::ready ? answered.get() : QString();
    };
}

// Server and password are taken by value because the coroutine still needs them after the caller's
// own may be gone.
QCoro::Task<bool> writeKeyringPassword(platform::SharedServer server, QString password) {
    QKeychain::WritePasswordJob job(keyringService);
    configure(job, server);
    job.setTextData(password);
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
    co_return job.error() == QKeychain::NoError;
}

} // namespace merivo::services
