#pragma once

// The part of the start-up that every host runs the same way once its main window exists, hidden:
// engine and view → services registered → content embedded → shown after the first frame.

#include "merivo/engine_client.h"
#include "register_services.h"

#include <memory>

namespace merivo::host {

// What a platform's main window does for the start-up sequence.
class EngineHostWindow {
public:
    // Makes the engine's view (an HWND on Windows, a QWidget elsewhere) the window's whole content.
    virtual void embedEngineView(void* nativeView) = 0;
    // Shows the window in its normal state; runs once the application has drawn its first frame.
    virtual void showAfterFirstFrame() = 0;

protected:
    ~EngineHostWindow() = default;
};

// Starts the engine with `project` in a client area of width × height physical pixels, registers
// `services` with it and puts it into `window`. A previous view controller in `controller` is ended first (one engine
// per process). False when the engine did not start: `controller` is then empty and the engine's client layer has
// written one line on standard error.
bool startEngineIn(EngineHostWindow& window, const engine::EngineProject& project, int width, int height,
                   const std::vector<ServiceLibrary>& services, std::unique_ptr<engine::ViewController>& controller);

} // namespace merivo::host
