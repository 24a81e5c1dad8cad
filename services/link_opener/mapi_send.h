#pragma once

// Windows only. The default mail client through Simple MAPI, without Qt: mapi32.dll hands
// MAPISendMailW to the client registered under Clients\Mail (Outlook, Thunderbird, …).

#include <string>

namespace merivo::services::mapi {

struct Message {
    std::wstring recipient; // one plain address, or empty
    std::wstring subject;
    std::wstring body;
    std::wstring attachmentPath; // full path of a file to attach, or empty
    std::wstring attachmentName; // the name the recipient sees
};

// Whether a default mail client is registered and mapi32.dll offers MAPISendMailW.
bool defaultClientAvailable();

// Opens the client's window for a new message with `message` filled in, and returns when the user
// has sent or closed it: true when the client took the message, false when it could not open one.
// Blocks the calling thread for as long as the window is open; COM is set up on it for the call.
bool composeWithDialog(const Message& message);

} // namespace merivo::services::mapi
