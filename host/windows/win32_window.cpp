/*
 * Wraps one native window in a C++ object. Open registers the shared window class, creates the
 * window hidden and then calls OnWindowCreated; from WM_NCCREATE on, the window's user data leads
 * each message back to the object's virtual HandleMessage. Teardown and WM_DESTROY both call
 * OnWindowDestroyed, whichever way the window ends. A count of live objects decides when the class
 * may be unregistered.
 */
#include "win32_window.h"

#include "merivo/engine.h"
#include "resource.h"
#include "title_bar.h"

namespace {

constexpr wchar_t windowClassName[] = L"MERIVO_TAVREL_WINDOW";

// Win32Window objects alive; the window class goes when the last one does.
int g_liveWindowCount = 0;

} // namespace

// Registers the window class on first use and unregisters it when no window needs it any more.
class WindowClassRegistrar {
public:
    static WindowClassRegistrar& Get() {
        static WindowClassRegistrar registrar; // made on first use, kept for the life of the process
        return registrar;
    }

    // The flag makes repeated calls cheap: the class is registered once and again only after
    // UnregisterWindowClass has cleared it.
    const wchar_t* GetWindowClass() {
        if (!m_classRegistered) {
            WNDCLASSW windowClass{};
            windowClass.style = CS_HREDRAW | CS_VREDRAW;
            windowClass.lpfnWndProc = Win32Window::WindowProcedure;
            windowClass.cbClsExtra = 0;
            windowClass.cbWndExtra = 0;
            windowClass.hInstance = ::GetModuleHandleW(nullptr);
            windowClass.hIcon = ::LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(IDI_APP_ICON));
            windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
            // Without a brush the system does not paint the background itself; the embedded child
            // covers the client area.
            windowClass.hbrBackground = nullptr;
            windowClass.lpszMenuName = nullptr;
            windowClass.lpszClassName = windowClassName;
            ::RegisterClassW(&windowClass);
            m_classRegistered = true;
        }
        return windowClassName;
    }

    void UnregisterWindowClass() {
        ::UnregisterClassW(windowClassName, nullptr);
        m_classRegistered = false;
    }

private:
    bool m_classRegistered = false;
};

Win32Window::Win32Window() {
    ++g_liveWindowCount;
}

Win32Window::~Win32Window() {
    // Counted out before Teardown, so that its check for zero sees the last object leave and
    // releases the class.
    --g_liveWindowCount;
    Teardown();
}

bool Win32Window::Open(const std::wstring& title, merivo::host::WindowPoint origin, merivo::host::WindowSize size) {
    // Opening again replaces an earlier window, so one object never drives two.
    Teardown();
    const wchar_t* windowClass = WindowClassRegistrar::Get().GetWindowClass();

    // The origin is taken as physical pixels to find the monitor the window opens on.
    const POINT target{static_cast<LONG>(origin.x), static_cast<LONG>(origin.y)};
    HMONITOR monitor = ::MonitorFromPoint(target, MONITOR_DEFAULTTONEAREST);
    const merivo::host::WindowRect placement =
        merivo::host::scaleToPhysical(origin, size, EngineGetDpiForMonitor(monitor));

    // WS_OVERLAPPEDWINDOW without WS_VISIBLE: shown only after the application's first frame.
    HWND window =
        ::CreateWindowExW(0, windowClass, title.c_str(), WS_OVERLAPPEDWINDOW, placement.x, placement.y, placement.width,
                          placement.height, nullptr, nullptr, ::GetModuleHandleW(nullptr), this);
    // The handle member was already set during WM_NCCREATE, inside CreateWindowExW, so
    // OnWindowCreated below can use it through ClientArea.
    if (!window)
        return false;
    ApplyTitleBarTheme(window);
    return OnWindowCreated();
}

LRESULT CALLBACK Win32Window::WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    // The object pointer passed to CreateWindowExW arrives here and is stored for later messages.
    // The message still goes on to DefWindowProcW, since creation stops unless it returns TRUE.
    if (message == WM_NCCREATE) {
        auto* creation = reinterpret_cast<CREATESTRUCTW*>(lparam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
        EnableCaptionDpiScaling(window);
        static_cast<Win32Window*>(creation->lpCreateParams)->m_windowHandle = window;
    } else if (Win32Window* that = FromHandle(window)) {
        return that->HandleMessage(window, message, wparam, lparam);
    }
    // Also takes messages that arrive before WM_NCCREATE, such as WM_GETMINMAXINFO, when no object
    // is stored yet.
    return ::DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    switch (message) {
    case WM_DESTROY:
        // Cleared first, so a later Teardown does not destroy the same window again.
        m_windowHandle = nullptr;
        OnWindowDestroyed();
        // A window the user closes still has its object, so the count is above zero and the class
        // stays registered for another Open.
        if (g_liveWindowCount == 0)
            WindowClassRegistrar::Get().UnregisterWindowClass();
        if (m_quitWhenClosed)
            ::PostQuitMessage(0);
        return 0;

    case WM_DPICHANGED: {
        // Windows passes a rectangle already scaled for the new DPI; taking it over keeps the
        // window's apparent size on the new monitor.
        const auto* suggested = reinterpret_cast<const RECT*>(lparam);
        ::SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                       suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SIZE: {
        // The first WM_SIZE can arrive before any content is embedded.
        if (m_childContent) {
            const RECT area = ClientArea();
            ::MoveWindow(m_childContent, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
        }
        return 0;
    }
    // Activation would otherwise leave the keyboard focus on the frame instead of the content.
    case WM_ACTIVATE:
        if (m_childContent)
            ::SetFocus(m_childContent);
        return 0;

    case WM_DWMCOLORIZATIONCOLORCHANGED:
        // The user switched the Windows theme while the program runs.
        ApplyTitleBarTheme(window);
        return 0;
    }
    return ::DefWindowProcW(window, message, wparam, lparam);
}

bool Win32Window::OnWindowCreated() {
    return true;
}

void Win32Window::OnWindowDestroyed() {}

// OnWindowDestroyed runs here and, if a window exists, once more through WM_DESTROY, so overrides
// must cope with a second call. It also runs when nothing was ever opened.
void Win32Window::Teardown() {
    OnWindowDestroyed();
    if (m_windowHandle) {
        ::DestroyWindow(m_windowHandle);
        m_windowHandle = nullptr;
    }
    if (g_liveWindowCount == 0)
        WindowClassRegistrar::Get().UnregisterWindowClass();
}

void Win32Window::SetQuitWhenClosed(bool quitWhenClosed) {
    m_quitWhenClosed = quitWhenClosed;
}

// Needs an open window, whose handle becomes the parent. The child is remembered so that WM_SIZE
// and WM_ACTIVATE can pass on size and focus.
void Win32Window::EmbedChild(HWND content) {
    m_childContent = content;
    ::SetParent(content, m_windowHandle);
    const RECT area = ClientArea();
    ::MoveWindow(content, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    ::SetFocus(content);
}

RECT Win32Window::ClientArea() {
    RECT area{};
    ::GetClientRect(m_windowHandle, &area);
    return area;
}

void Win32Window::ShowNormal() {
    ::ShowWindow(m_windowHandle, SW_SHOWNORMAL);
}

// Null until WM_NCCREATE has stored the object.
Win32Window* Win32Window::FromHandle(HWND window) {
    return reinterpret_cast<Win32Window*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}
