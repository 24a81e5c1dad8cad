#include "engine_startup.h"

namespace merivo::host {

bool startEngineIn(EngineHostWindow& window, const engine::EngineProject& project, int width, int height,
                   const std::vector<ServiceLibrary>& services, std::unique_ptr<engine::ViewController>& controller) {
    controller.reset();
    auto started = std::make_unique<engine::ViewController>(width, height, project);
    if (!started->engine() || !started->view())
        return false;
    controller = std::move(started);

    RegisterServices(*controller->engine(), services);
    window.embedEngineView(controller->view()->nativeWindow());
    controller->engine()->setNextFrameCallback(
        [](void* hostWindow) { static_cast<EngineHostWindow*>(hostWindow)->showAfterFirstFrame(); }, &window);
    // The first frame may already have been drawn before the callback was set: ask for another.
    controller->forceRedraw();
    return true;
}

} // namespace merivo::host
