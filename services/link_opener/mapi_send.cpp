#include "mapi_send.h"

#include <windows.h>

#include <objbase.h>

#include <vector>

namespace merivo::services::mapi {

namespace {

// The wide-character Simple MAPI records of mapi.h (Windows 8 and later); MinGW's mapi.h has only
// the narrow ones, so they are spelled out here as documented.
struct RecipientW {
    ULONG reserved;
    ULONG recipientClass;
    PWSTR name;
    PWSTR address;
    ULONG entryIdSize;
    LPVOID entryId;
};

struct FileW {
    ULONG reserved;
    ULONG flags;
    ULONG position;
    PWSTR pathName;
    PWSTR fileName;
    LPVOID fileType;
};

struct MessageW {
    ULONG reserved;
    PWSTR subject;
    PWSTR noteText;
    PWSTR messageType;
    PWSTR dateReceived;
    PWSTR conversationId;
    ULONG flags;
    RecipientW* originator;
    ULONG recipientCount;
    RecipientW* recipients;
    ULONG fileCount;
    FileW* files;
};

using SendMailW = ULONG(WINAPI*)(ULONG_PTR session, ULONG_PTR parentWindow, MessageW* message, ULONG flags,
                                 ULONG reserved);

constexpr ULONG mapiTo = 1;               // MAPI_TO
constexpr ULONG mapiLogonUi = 0x1;        // MAPI_LOGON_UI
constexpr ULONG mapiDialog = 0x8;         // MAPI_DIALOG
constexpr ULONG mapiSuccess = 0;          // SUCCESS_SUCCESS
constexpr ULONG mapiUserAbort = 1;        // MAPI_USER_ABORT: the user closed the message unsent
constexpr ULONG notInTheText = ~ULONG{0}; // an attachment not placed inside the message text

bool registeredUnder(HKEY root) {
    wchar_t client[256] = {};
    DWORD size = sizeof(client);
    const LSTATUS status =
        RegGetValueW(root, L"Software\\Clients\\Mail", nullptr, RRF_RT_REG_SZ, nullptr, client, &size);
    return status == ERROR_SUCCESS && client[0] != L'\0';
}

// mapi32.dll from the system folder only, never from the program's or the current folder.
HMODULE loadMapi() {
    return LoadLibraryExW(L"mapi32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

SendMailW sendMailOf(HMODULE library) {
    return library ? reinterpret_cast<SendMailW>(reinterpret_cast<void*>(GetProcAddress(library, "MAPISendMailW")))
                   : nullptr;
}

// A writable copy: the MAPI records take non-const strings.
std::vector<wchar_t> buffer(const std::wstring& text) {
    return std::vector<wchar_t>(text.c_str(), text.c_str() + text.size() + 1);
}

} // namespace

bool defaultClientAvailable() {
    if (!registeredUnder(HKEY_CURRENT_USER) && !registeredUnder(HKEY_LOCAL_MACHINE))
        return false;
    HMODULE library = loadMapi();
    const bool offered = sendMailOf(library) != nullptr;
    if (library)
        FreeLibrary(library);
    return offered;
}

bool composeWithDialog(const Message& message) {
    HMODULE library = loadMapi();
    const SendMailW sendMail = sendMailOf(library);
    if (!sendMail) {
        if (library)
            FreeLibrary(library);
        return false;
    }
    // Mail clients answer Simple MAPI from a single-threaded COM apartment.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    std::vector<wchar_t> subject = buffer(message.subject);
    std::vector<wchar_t> body = buffer(message.body);
    std::vector<wchar_t> name = buffer(message.recipient);
    std::vector<wchar_t> address = buffer(L"SMTP:" + message.recipient);
    std::vector<wchar_t> path = buffer(message.attachmentPath);
    std::vector<wchar_t> fileName = buffer(message.attachmentName);

    RecipientW recipient{0, mapiTo, name.data(), address.data(), 0, nullptr};
    FileW file{0, 0, notInTheText, path.data(), fileName.data(), nullptr};
    MessageW draft{};
    draft.subject = subject.data();
    draft.noteText = body.data();
    if (!message.recipient.empty()) {
        draft.recipientCount = 1;
        draft.recipients = &recipient;
    }
    if (!message.attachmentPath.empty()) {
        draft.fileCount = 1;
        draft.files = &file;
    }
    const ULONG result = sendMail(0, 0, &draft, mapiDialog | mapiLogonUi, 0);

    if (SUCCEEDED(com))
        CoUninitialize();
    FreeLibrary(library);
    return result == mapiSuccess || result == mapiUserAbort;
}

} // namespace merivo::services::mapi
