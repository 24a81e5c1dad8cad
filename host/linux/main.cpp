// tavrel for Linux: opens the main window hidden, starts the engine with the application inside it,
// registers the platform services, shows the window after the application's first frame and runs
// the event loop until the window is closed. Exit code 0 after a normal end, 1 when the engine did
// not start.

#include "host_arguments.h"
#include "main_window.h"
#include "title_bar_theme.h"

#include <QApplication>

int main(int argc, char** argv) {
    // Taken before Qt reads the command line, which removes the options it knows (-style, -platform
    // ...): the application receives every argument after the program path.
    merivo::engine::EngineProject project = merivo::engine::EngineProject::fromDataFolder("data");
    project.entryPointArguments = merivo::host::argumentsAfterProgram(argc, argv, merivo::host::utf8OrEmpty);

    QApplication application(argc, argv);
    merivo::host::desktopPrefersDark(); // remembers the desktop's palette before the application sets its own

    auto window = std::make_unique<merivo::host::MainWindow>(project);
    if (!window->open(QStringLiteral("Merivo"), merivo::host::mainWindowOrigin, merivo::host::mainWindowSize))
        return 1;
    const int code = QApplication::exec();
    window.reset();
    return code;
}
