// A stand-in for the engine library, built for Windows so that tavrel.exe can run under Wine without
// Qt. It implements the engine's C interface, draws one frame into a child window and appends every
// call it receives to the log named by MERIVO_STAND_IN_LOG, one line each. It ends EngineCreate in
// failure when MERIVO_STAND_IN_FAIL is set, and posts the close request to the main window after
// the first frame has been shown when MERIVO_STAND_IN_CLOSE is set, as a user would; with
// MERIVO_STAND_IN_REFUSE_CLOSE it consumes the first close, as the application does while a change
// is not stored, and lets the second through. Once the host
// has shown its window, it checks that its view is what the user sees: a visible child window of
// the main window that covers its whole client area.

#include "merivo/engine.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

struct PluginRegistrarState {
    std::string name;
};

struct EngineState {
    std::vector<std::unique_ptr<PluginRegistrarState>> registrars;
    std::vector<std::pair<void*, EngineServiceDestructor>> services;
    EngineFrameCallback frameCallback = nullptr;
    void* frameCallbackData = nullptr;
};

struct ViewState {
    HWND window = nullptr;
};

struct ViewControllerState {
    EngineState* engine = nullptr;
    ViewState view;
};

namespace {

constexpr UINT drawFrameMessage = WM_APP + 1;
std::string g_lastError;

std::string utf8(const wchar_t* text) {
    if (!text)
        return "(null)";
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(length > 0 ? length - 1 : 0), '\0');
    if (length > 1)
        ::WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), length, nullptr, nullptr);
    return result;
}

bool environmentSet(const char* name) {
    return ::GetEnvironmentVariableA(name, nullptr, 0) > 0;
}

void log(const char* format, ...) {
    char path[MAX_PATH];
    if (::GetEnvironmentVariableA("MERIVO_STAND_IN_LOG", path, MAX_PATH) == 0)
        return;
    FILE* file = std::fopen(path, "ab");
    if (!file)
        return;
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(file, format, arguments);
    va_end(arguments);
    std::fputc('\n', file);
    std::fclose(file);
}

// The view as the host embedded it: a child window (WS_CHILD) of the main window, visible, over the
// whole client area.
void logEmbeddedView(HWND view, HWND root) {
    const LONG_PTR style = ::GetWindowLongPtrW(view, GWL_STYLE);
    RECT client{};
    ::GetClientRect(root, &client);
    RECT frame{};
    ::GetWindowRect(view, &frame);
    ::MapWindowPoints(HWND_DESKTOP, root, reinterpret_cast<POINT*>(&frame), 2);
    const bool covers = ::EqualRect(&frame, &client) != FALSE;
    log("view child=%d parent-is-main=%d visible=%d covers-client=%d", (style & WS_CHILD) ? 1 : 0,
        ::GetParent(view) == root ? 1 : 0, ::IsWindowVisible(view) ? 1 : 0, covers ? 1 : 0);
}

void logWindow(const char* what, HWND window) {
    RECT frame{};
    ::GetWindowRect(window, &frame);
    log("%s visible=%d rect=%ld,%ld,%ld,%ld", what, ::IsWindowVisible(window) ? 1 : 0, frame.left, frame.top,
        frame.right - frame.left, frame.bottom - frame.top);
}

LRESULT CALLBACK viewProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* engine = reinterpret_cast<EngineState*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case drawFrameMessage: {
        // One frame: the whole view painted into an off-screen bitmap, then the host told.
        HDC screen = ::GetDC(window);
        HDC memory = ::CreateCompatibleDC(screen);
        HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 64, 64);
        HGDIOBJ previous = ::SelectObject(memory, bitmap);
        RECT area{0, 0, 64, 64};
        ::FillRect(memory, &area, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ::SelectObject(memory, previous);
        ::DeleteObject(bitmap);
        ::DeleteDC(memory);
        ::ReleaseDC(window, screen);
        HWND root = ::GetAncestor(window, GA_ROOT);
        logWindow("frame root", root);
        if (engine && engine->frameCallback) {
            EngineFrameCallback callback = engine->frameCallback;
            engine->frameCallback = nullptr;
            callback(engine->frameCallbackData);
            logWindow("after-callback root", root);
            logEmbeddedView(window, root);
            if (environmentSet("MERIVO_STAND_IN_CLOSE"))
                ::PostMessageW(root, WM_CLOSE, 0, 0);
        }
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(window, &paint);
        ::FillRect(dc, &paint.rcPaint, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ::EndPaint(window, &paint);
        return 0;
    }
    }
    return ::DefWindowProcW(window, message, wparam, lparam);
}

HWND createView(int width, int height, EngineState* engine) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSW viewClass{};
        viewClass.lpfnWndProc = viewProcedure;
        viewClass.hInstance = ::GetModuleHandleW(nullptr);
        viewClass.lpszClassName = L"MerivoStandInView";
        ::RegisterClassW(&viewClass);
        registered = true;
    }
    // The view waits, hidden, in a parking window of its own until the host embeds it.
    static HWND parking = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                            ::GetModuleHandleW(nullptr), nullptr);
    HWND view = ::CreateWindowExW(0, L"MerivoStandInView", L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height, parking,
                                  nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ::SetWindowLongPtrW(view, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(engine));
    return view;
}

void destroyEngine(EngineState* engine) {
    for (auto it = engine->services.rbegin(); it != engine->services.rend(); ++it) {
        if (it->second)
            it->second(it->first);
    }
    delete engine;
}

} // namespace

extern "C" {

EngineRef EngineCreate(const EngineProperties* properties) {
    if (!properties)
        return nullptr;
    log("create assets=%s icu=%s app=%s entry=%s argc=%d", utf8(properties->assets_path).c_str(),
        utf8(properties->icu_data_path).c_str(), utf8(properties->application_library_path).c_str(),
        properties->entry_point ? properties->entry_point : "(default)", properties->entry_point_argc);
    for (int i = 0; i < properties->entry_point_argc; ++i)
        log("arg[%d]=%s", i, properties->entry_point_argv[i]);
    if (environmentSet("MERIVO_STAND_IN_FAIL")) {
        g_lastError = "cannot load the application library data\\app.so";
        return nullptr;
    }
    return new EngineState;
}

bool EngineDestroy(EngineRef engine) {
    log("engine-destroy");
    if (!engine)
        return false;
    destroyEngine(engine);
    return true;
}

ViewControllerRef ViewControllerCreate(int width, int height, EngineRef engine) {
    log("view-controller-create %dx%d", width, height);
    if (!engine)
        return nullptr;
    auto* controller = new ViewControllerState;
    controller->engine = engine;
    controller->view.window = createView(width, height, engine);
    return controller;
}

void ViewControllerDestroy(ViewControllerRef controller) {
    log("view-controller-destroy");
    if (!controller)
        return;
    ::DestroyWindow(controller->view.window);
    destroyEngine(controller->engine);
    delete controller;
}

EngineRef ViewControllerGetEngine(ViewControllerRef controller) {
    return controller ? controller->engine : nullptr;
}

ViewRef ViewControllerGetView(ViewControllerRef controller) {
    return controller ? &controller->view : nullptr;
}

void ViewControllerForceRedraw(ViewControllerRef controller) {
    log("force-redraw");
    if (controller)
        ::PostMessageW(controller->view.window, drawFrameMessage, 0, 0);
}

bool ViewControllerHandleTopLevelWindowProc(ViewControllerRef, void* window, uint32_t message, uintptr_t, intptr_t,
                                            intptr_t* result) {
    static bool refusedClose = false;
    if (message == WM_DESTROY)
        log("offered WM_DESTROY");
    if (result)
        *result = 0;
    if (message == WM_CLOSE && environmentSet("MERIVO_STAND_IN_REFUSE_CLOSE")) {
        auto* main = static_cast<HWND>(window);
        if (!refusedClose) {
            // As the application does with a change not yet stored: the close is consumed and the
            // window must stay. The user then closes again, and that one is let through.
            refusedClose = true;
            log("refused WM_CLOSE");
            ::PostMessageW(main, WM_CLOSE, 0, 0);
            return true;
        }
        logWindow("close-again root", main);
    }
    return false;
}

void* ViewGetWindowHandle(ViewRef view) {
    return view ? view->window : nullptr;
}

PluginRegistrarRef EngineGetPluginRegistrar(EngineRef engine, const char* plugin_name) {
    log("registrar %s", plugin_name);
    engine->registrars.push_back(std::make_unique<PluginRegistrarState>(PluginRegistrarState{plugin_name}));
    return engine->registrars.back().get();
}

void PluginRegistrarPublishService(PluginRegistrarRef registrar, const char* interface_name, void* service,
                                   EngineServiceDestructor destroy) {
    log("publish %s %s", registrar ? registrar->name.c_str() : "(none)", interface_name);
    (void)service;
    (void)destroy;
}

size_t EngineGetPluginCount(EngineRef engine) {
    return engine ? engine->registrars.size() : 0;
}

const char* EngineGetPluginName(EngineRef engine, size_t index) {
    return engine && index < engine->registrars.size() ? engine->registrars[index]->name.c_str() : nullptr;
}

bool EngineSetNextFrameCallback(EngineRef engine, EngineFrameCallback callback, void* user_data) {
    log("frame-callback-set");
    if (!engine)
        return false;
    engine->frameCallback = callback;
    engine->frameCallbackData = user_data;
    return true;
}

void EngineReloadSystemFonts(EngineRef) {
    log("reload-system-fonts");
}

uint32_t EngineGetDpiForMonitor(void* monitor) {
    UINT dpi = 0;
    // GetDpiForMonitor lives in shcore from Windows 8.1 on; older systems give the system DPI.
    if (HMODULE shcore = ::LoadLibraryA("shcore.dll")) {
        using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
        if (FARPROC found = ::GetProcAddress(shcore, "GetDpiForMonitor")) {
            UINT y = 0;
            if (reinterpret_cast<GetDpiForMonitorFunction>(reinterpret_cast<void*>(found))(
                    static_cast<HMONITOR>(monitor), 0 /* MDT_EFFECTIVE_DPI */, &dpi, &y) != S_OK)
                dpi = 0;
        }
        ::FreeLibrary(shcore);
    }
    if (dpi == 0) {
        HDC screen = ::GetDC(nullptr);
        dpi = static_cast<UINT>(::GetDeviceCaps(screen, LOGPIXELSX));
        ::ReleaseDC(nullptr, screen);
    }
    log("dpi %u", dpi);
    return dpi;
}

void EngineResyncOutputStreams(void) {
    log("resync-output-streams");
}

const char* EngineLastError(void) {
    return g_lastError.c_str();
}

} // extern "C"
