#pragma once

#include "platform/mail_program.h"

namespace merivo::services {

// Windows only: the default mail client through Simple MAPI (`mapi_send.h`). Whether one is
// registered is asked of the registry; a message opens in the client's own window with the PDF
// attached, and the answer comes once the user has sent or closed it, so the call runs on a
// worker thread and the window goes on running meanwhile.
class MapiMailProgram final : public platform::MailProgram {
public:
    QCoro::Task<bool> available() override;
    QCoro::Task<bool> compose(platform::MailDraft draft) override;
};

} // namespace merivo::services
