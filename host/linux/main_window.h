#pragma once

// tavrel's main window on Linux: the counterpart of the Windows host's engine window, through Qt.

#include "engine_startup.h"
#include "window_geometry.h"

#include <QWidget>

#include <memory>

namespace merivo::host {

class MainWindow final : public QWidget, public EngineHostWindow {
public:
    explicit MainWindow(const engine::EngineProject& project);
    ~MainWindow() override;

    // Places the window, hidden, at `origin` and `size` (logical pixels) scaled for the screen nearest
    // to `origin`, and starts the engine inside it. False when the engine did not start.
    bool open(const QString& title, WindowPoint origin, WindowSize size);

    void embedEngineView(void* nativeView) override;
    void showAfterFirstFrame() override;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    engine::EngineProject m_project;
    std::unique_ptr<engine::ViewController> m_controller;
};

} // namespace merivo::host
