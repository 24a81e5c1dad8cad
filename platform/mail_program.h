#pragma once

#include <QCoroTask>
#include <QString>

namespace merivo::platform {

// A message for the desktop's mail program, as the user will see it before sending.
struct MailDraft {
    QString recipient; // one address, or empty
    QString subject;
    QString body;
    QString attachmentPath; // a file to attach, or empty
};

// The mail program the desktop has registered (the one that opens for a mailto: link), which can
// take a file as attachment.
class MailProgram {
public:
    static constexpr const char* serviceName = "merivo.MailProgram";
    virtual ~MailProgram() = default;
    // Whether the desktop has a mail program registered.
    virtual QCoro::Task<bool> available() = 0;
    // Opens a new message in the mail program with the draft filled in; whether it could be opened.
    virtual QCoro::Task<bool> compose(MailDraft draft) = 0;
};

} // namespace merivo::platform
