/*
 * Gives the Windows host a debug console and its command line as UTF-8. Arguments go from the
 * system's UTF-16 split through ToUtf8, which turns text it cannot convert into an empty string.
 */
#include "utils.h"

#include "host_arguments.h"
#include "merivo/engine.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <io.h>
#include <iostream>

void OpenDebugConsole() {
    if (!::AllocConsole())
        return;
    FILE* unused = nullptr;
    if (::freopen_s(&unused, "CONOUT$", "w", stdout) != 0)
        ::_dup2(::_fileno(stdout), 1);
    if (::freopen_s(&unused, "CONOUT$", "w", stderr) != 0)
        ::_dup2(::_fileno(stdout), 2);
    // The C++ streams and the engine's output are matched to the C streams only after those have
    // been reopened.
    std::ios::sync_with_stdio();
    EngineResyncOutputStreams();
}

std::vector<std::string> CommandLineArgumentsUtf8() {
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!arguments)
        return {};
    // The result holds its own strings, so the system's array can be freed right after.
    std::vector<std::string> result = merivo::host::argumentsAfterProgram(count, arguments, ToUtf8);
    ::LocalFree(arguments);
    return result;
}

std::string ToUtf8(const wchar_t* utf16) {
    if (!utf16)
        return {};
    // The longest command-line argument Windows passes; a longer text is cut there.
    constexpr std::size_t longest = 32767;
    const int length = static_cast<int>(::wcsnlen(utf16, longest));
    // The first call only measures. The length is passed explicitly, so no terminator is counted:
    // a single "é" needs 2 bytes. Empty text also gives 0 and returns here.
    const int needed =
        ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16, length, nullptr, 0, nullptr, nullptr);
    if (needed == 0)
        return {};
    std::string utf8(static_cast<std::size_t>(needed), '\0');
    const int converted =
        ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16, length, utf8.data(), needed, nullptr, nullptr);
    if (converted == 0)
        return {};
    return utf8;
}
