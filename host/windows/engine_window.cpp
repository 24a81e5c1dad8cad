#include "engine_window.h"

#include "register_services.h"

EngineWindow::EngineWindow(const merivo::engine::EngineProject& project)
    : m_project(project) {}

EngineWindow::~EngineWindow() {
    // The engine ends before the window it lives in; Win32Window's destructor then tears the window
    // down, reaching only the base's OnWindowDestroyed.
    m_viewController.reset();
}

bool EngineWindow::OnWindowCreated() {
    if (!Win32Window::OnWindowCreated())
        return false;
    const RECT area = ClientArea();
    return merivo::host::startEngineIn(*this, m_project, area.right - area.left, area.bottom - area.top,
                                       merivo::host::serviceLibraries(), m_viewController);
}

void EngineWindow::OnWindowDestroyed() {
    if (m_viewController)
        m_viewController.reset(); // ViewControllerDestroy, which also ends the engine
    Win32Window::OnWindowDestroyed();
}

LRESULT EngineWindow::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    // The engine sees every message first and may consume it.
    if (m_viewController) {
        intptr_t result = 0;
        if (m_viewController->handleTopLevelWindowProc(window, message, wparam, lparam, &result))
            return result;
    }
    if (message == WM_FONTCHANGE && m_viewController)
        m_viewController->engine()->reloadSystemFonts();
    return Win32Window::HandleMessage(window, message, wparam, lparam);
}

void EngineWindow::embedEngineView(void* nativeView) {
    EmbedChild(static_cast<HWND>(nativeView));
}

void EngineWindow::showAfterFirstFrame() {
    ShowNormal();
}
