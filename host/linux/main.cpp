// tavrel for Linux: opens the main window hidden, starts the engine with the application inside it,
// registers the platform services, shows the window after the application's first frame and runs
// the event loop until the window is closed. Exit code 0 after a normal end, 1 when the engine did
// not start. One program serves a data folder: a second start brings the first one's window to
// the front and ends with 0.

#include "host_arguments.h"
#include "main_window.h"
#include "single_instance.h"
#include "sqlite_state_store.h"
#include "termination_signals.h"
#include "title_bar_theme.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
    // Taken before Qt reads the command line, which removes the options it knows (-style, -platform
    // ...): the application receives every argument after the program path.
    merivo::engine::EngineProject project = merivo::engine::EngineProject::fromDataFolder("data");
    project.entryPointArguments = merivo::host::argumentsAfterProgram(argc, argv, merivo::host::utf8OrEmpty);

    QApplication application(argc, argv);
    // The engine names the application too, but only once it runs; the data folder is needed first.
    QCoreApplication::setApplicationName(QStringLiteral("Merivo"));
    merivo::host::SingleInstance instance(merivo::services::SqliteStateStore::defaultDatabasePath());
    switch (instance.claim()) {
    case merivo::host::SingleInstance::Claim::First:
        break;
    case merivo::host::SingleInstance::Claim::HandedOver:
        return 0;
    case merivo::host::SingleInstance::Claim::Unreachable:
        std::fprintf(stderr, "Merivo is already running with this data folder, but did not answer.\n");
        return 0;
    }
    merivo::host::quitOnTerminationSignals();
    merivo::host::desktopPrefersDark(); // remembers the desktop's palette before the application sets its own

    auto window = std::make_unique<merivo::host::MainWindow>(project);
    if (!window->open(QStringLiteral("Merivo"), merivo::host::mainWindowOrigin, merivo::host::mainWindowSize))
        return 1;
    instance.onSecondStart([&window] {
        window->showNormal();
        window->raise();
        window->activateWindow();
    });
    const int code = QApplication::exec();
    window.reset();
    return code;
}
