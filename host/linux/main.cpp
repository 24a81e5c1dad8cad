// tavrel for Linux: opens the main window, runs the engine with the application inside it, registers
// the platform services and runs the event loop until the window is closed.

#include "merivo/engine_client.h"
#include "preferences_store_plugin.h"

#include <QApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <string>
#include <vector>

namespace {

struct MainWindow {
    QWidget window;
    std::unique_ptr<merivo::engine::ViewController> controller;
};

void registerServices(merivo::engine::Engine& engine) {
    PreferencesStoreRegisterWithRegistrar(engine.registrarFor("preferences_store"));
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);

    merivo::engine::EngineProject project = merivo::engine::EngineProject::fromDataFolder("data");
    for (int i = 1; i < argc; ++i)
        project.entryPointArguments.emplace_back(argv[i]);

    // The window exists, hidden, before the engine starts; Qt places it in logical pixels.
    MainWindow main;
    main.window.setWindowTitle(QStringLiteral("Merivo"));
    main.window.setGeometry(10, 10, 1280, 720);
    auto* layout = new QVBoxLayout(&main.window);
    layout->setContentsMargins(0, 0, 0, 0);

    const qreal ratio = main.window.devicePixelRatioF();
    main.controller = std::make_unique<merivo::engine::ViewController>(
        static_cast<int>(main.window.width() * ratio), static_cast<int>(main.window.height() * ratio), project);
    if (!main.controller->engine() || !main.controller->view())
        return 1;

    registerServices(*main.controller->engine());
    layout->addWidget(static_cast<QWidget*>(main.controller->view()->nativeWindow()));

    // Shown only once the application has drawn its first frame: no empty window flashes up.
    main.controller->engine()->setNextFrameCallback([](void* window) { static_cast<QWidget*>(window)->showNormal(); },
                                                    &main.window);
    main.controller->forceRedraw();

    const int code = application.exec();
    main.controller.reset(); // ends the application and the engine before the window goes
    return code;
}
