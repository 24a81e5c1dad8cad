// Starts a program the way Windows starts one from a shortcut or a prompt, with a command line that
// no Unix shell can hand over (an argument that is a lone UTF-16 surrogate), waits for it and prints
// its exit code. Its standard handles are inherited, so its output reaches the caller.
//   launcher <program> [--lone-surrogate] [argument …]

#include <windows.h>

#include <cstdio>
#include <string>

namespace {
std::wstring quoted(const std::wstring& argument) {
    return L"\"" + argument + L"\"";
}
} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: launcher <program> [--lone-surrogate] [argument ...]\n");
        return 2;
    }
    std::wstring commandLine = quoted(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const std::wstring argument = argv[i];
        commandLine += L" " + quoted(argument == L"--lone-surrogate" ? std::wstring(1, wchar_t(0xD800)) : argument);
    }

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWMAXIMIZED; // a shortcut set to start maximised
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                          &process)) {
        std::fprintf(stderr, "launcher: cannot start the program (error %lu)\n", ::GetLastError());
        return 2;
    }
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    std::printf("exit=%lu\n", code);
    return 0;
}
