// tavrel for Windows: opens the main window, starts the engine with the application inside it,
// registers the platform services and runs the message loop until the window is closed. Exit code 0
// after a normal end, 1 when the main window or the engine did not start.

#include "engine_window.h"
#include "utils.h"
#include "window_geometry.h"

#include <windows.h>

#include <objbase.h>

#include <memory>

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
    // Started from a command prompt: write to it. Under a debugger without one: open a console.
    if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::IsDebuggerPresent())
        OpenDebugConsole();

    // For the platform services that use COM (file dialogs, printing).
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    merivo::engine::EngineProject project = merivo::engine::EngineProject::fromDataFolder(L"data");
    project.entryPointArguments = CommandLineArgumentsUtf8();

    auto window = std::make_unique<EngineWindow>(project);
    if (!window->Open(L"Merivo", merivo::host::mainWindowOrigin, merivo::host::mainWindowSize)) {
        window.reset();
        return EXIT_FAILURE;
    }
    window->SetQuitWhenClosed(true);

    // The show command is not used: the window is shown in its normal state after the first frame.
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }

    ::CoUninitialize();
    window.reset();
    return EXIT_SUCCESS;
}
