/*
 * Finds the freedesktop.org tools on the PATH at each call and runs them as child processes.
 * available() needs both tools and a non-empty answer from registeredMailHandler(), which blocks
 * and therefore runs on a pool thread. compose() looks xdg-email up again, so it does not depend
 * on an earlier available(), and hands it what arguments() builds.
 */
#include "xdg_mail_program.h"

#include "mail_address.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

namespace merivo::services {

namespace {

constexpr int queryLimitMilliseconds = 5000;

// The desktop file of the program registered for mailto: links, or empty.
QString registeredMailHandler() {
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return {};
    QProcess query;
    query.start(xdgMime,
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/mailto")});
    // False on a timeout, but also when the program never started. The second wait lets a killed
    // process end before `query` is destroyed.
    if (!query.waitForFinished(queryLimitMilliseconds)) {
        query.kill();
        query.waitForFinished();
        return {};
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return {};
    // The output ends in a newline, so without trimming an answer naming no program would not be
    // empty.
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

} // namespace

QStringList XdgMailProgram::arguments(const platform::MailDraft& draft) {
    QStringList arguments{QStringLiteral("--utf8"), QStringLiteral("--subject"), draft.subject,
                          QStringLiteral("--body"), draft.body};
    // A relative path, a folder or a missing file is left out silently, and the message still
    // opens without it.
    const QFileInfo attachment(draft.attachmentPath);
    if (!draft.attachmentPath.isEmpty() && attachment.isAbsolute() && attachment.isFile())
        arguments << QStringLiteral("--attach") << attachment.absoluteFilePath();
    const QString recipient = draft.recipient.trimmed();
    if (isPlainMailAddress(recipient))
        arguments << recipient;
    return arguments;
}

QCoro::Task<bool> XdgMailProgram::available() {
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty())
        co_return false;
    // Asking xdg-mime starts a program; the window does not wait for it.
    QFuture<QString> asking = QtConcurrent::run(registeredMailHandler);
    const QString handler = co_await asking;
    co_return !handler.isEmpty();
}

QCoro::Task<bool> XdgMailProgram::compose(platform::MailDraft draft) {
    const QString xdgEmail = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    // The result tells only whether xdg-email was started, not whether a message was opened or
    // sent.
    if (xdgEmail.isEmpty())
        co_return false;
    // Detached: xdg-email may wait for the mail program to end, which the user decides.
    co_return QProcess::startDetached(xdgEmail, arguments(draft));
}

} // namespace merivo::services
