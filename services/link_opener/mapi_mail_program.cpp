/*
 * Turns a mail draft into a wide-string MAPI message and has the mail client show it on a worker
 * thread, while the calling coroutine waits for the result.
 */
#include "mapi_mail_program.h"

#include "mail_address.h"
#include "mapi_send.h"

#include <QCoroFuture>
#include <QDir>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

namespace merivo::services {

namespace {

mapi::Message mapiMessage(const platform::MailDraft& draft) {
    mapi::Message message;
    const QString recipient = draft.recipient.trimmed();
    // A rejected recipient stays unset and the message is still composed, so the user can fill it
    // in.
    if (isPlainMailAddress(recipient))
        message.recipient = recipient.toStdWString();
    message.subject = draft.subject.toStdWString();
    message.body = draft.body.toStdWString();
    const QFileInfo attachment(draft.attachmentPath);
    // A relative path, a folder or a missing file is left out the same way, without an error.
    if (!draft.attachmentPath.isEmpty() && attachment.isAbsolute() && attachment.isFile()) {
        message.attachmentPath = QDir::toNativeSeparators(attachment.absoluteFilePath()).toStdWString();
        message.attachmentName = attachment.fileName().toStdWString();
    }
    return message;
}

} // namespace

QCoro::Task<bool> MapiMailProgram::available() {
    co_return mapi::defaultClientAvailable();
}

QCoro::Task<bool> MapiMailProgram::compose(platform::MailDraft draft) {
    // The client's window stays open until the user sends or closes the message.
    QFuture<bool> composing =
        QtConcurrent::run([message = mapiMessage(draft)] { return mapi::composeWithDialog(message); });
    // The message was built in the lambda's capture, on the calling thread, so the worker uses its
    // own copy and never touches `draft`.
    co_return co_await composing;
}

} // namespace merivo::services
