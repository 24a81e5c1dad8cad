#pragma once

// The main window's base: a Win32 window, created hidden at a DPI-scaled placement, that can embed
// one child window as its whole content.

#include "window_geometry.h"

#include <windows.h>

#include <string>

class Win32Window {
public:
    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Creates the system window, hidden, at `origin` and `size` (logical pixels, 96 per inch) scaled
    // for the monitor nearest to `origin`, then the content (OnWindowCreated). False when either
    // fails.
    bool Open(const std::wstring& title, merivo::host::WindowPoint origin, merivo::host::WindowSize size);

    // Destroys the system window, if any.
    void Teardown();

    // When set, the destruction of the window ends the message loop.
    void SetQuitWhenClosed(bool quitWhenClosed);

    // Makes `content` the child content, covering the whole client area and holding the focus.
    void EmbedChild(HWND content);

    // The client rectangle of the system window (physical pixels).
    RECT ClientArea();

    void ShowNormal();

    HWND GetHandle() const { return m_windowHandle; }

protected:
    // Handles one message of the main window.
    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    // Called once the system window exists; false makes Open fail.
    virtual bool OnWindowCreated();
    // Called while the window is being torn down.
    virtual void OnWindowDestroyed();

private:
    friend class WindowClassRegistrar;

    // The window class's procedure: routes messages to the object stored in the window's user data.
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    static Win32Window* FromHandle(HWND window);

    bool m_quitWhenClosed = false;
    HWND m_windowHandle = nullptr;
    HWND m_childContent = nullptr;
};
