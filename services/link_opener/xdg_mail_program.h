#pragma once

#include "platform/mail_program.h"

namespace merivo::services {

// The desktop's mail program through the freedesktop.org tools: xdg-mime tells whether a mail
// program is registered for mailto: links, xdg-email opens a new message in it. Both are found
// on the PATH; the values go to xdg-email as separate arguments, never through a shell.
class XdgMailProgram final : public platform::MailProgram {
public:
    QCoro::Task<bool> available() override;
    QCoro::Task<bool> compose(platform::MailDraft draft) override;

    // xdg-email's arguments for a draft. A recipient that xdg-email could take for an option or for
    // more than one address is left out; an attachment is given only as an existing file's full path.
    static QStringList arguments(const platform::MailDraft& draft);
};

} // namespace merivo::services
