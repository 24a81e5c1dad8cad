#pragma once

// The main window: runs the engine with the application inside it.

#include "engine_startup.h"
#include "merivo/engine_client.h"
#include "win32_window.h"

#include <memory>

class EngineWindow final : public Win32Window, private merivo::host::EngineHostWindow {
public:
    explicit EngineWindow(const merivo::engine::EngineProject& project);
    ~EngineWindow() override;

protected:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept override;
    bool OnWindowCreated() override;
    void OnWindowDestroyed() override;

private:
    void embedEngineView(void* nativeView) override;
    void showAfterFirstFrame() override;

    merivo::engine::EngineProject m_project;
    // Owns the running engine and its view; null before the window exists and after it is gone.
    std::unique_ptr<merivo::engine::ViewController> m_viewController;
};
