#include "engine_state.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLibrary>
#include <QTimer>
#include <QVBoxLayout>

#if defined(_WIN32)
#include <windows.h>
#endif

using namespace merivo::engine::detail;

namespace {

#if defined(_WIN32)
// The Windows host makes the view's window a child of its main window (SetParent), moves it over
// the client area and shows only the main window, after the first frame. A parentless widget's
// window is a hidden top-level one (WS_POPUP or WS_OVERLAPPED): SetParent alone does not make it
// a child, nothing would ever show it, and Qt paints no widget it takes for hidden - the host
// would show an empty window. So the view's native window is made a visible child (WS_CHILD |
// WS_VISIBLE, which Qt sets when a window gets a parent) of a hidden parking window of the
// engine's own; the host's SetParent then only moves it into the main window.
void* embeddableChildWindow(ViewState& view) {
    if (!view.parking) {
        view.parking = std::make_unique<QWindow>();
        view.parking->setFlags(Qt::Tool | Qt::FramelessWindowHint);
        view.parking->create();
        view.widget->setAttribute(Qt::WA_NativeWindow);
        view.widget->winId(); // the widget's own QWindow and HWND
        view.widget->windowHandle()->setParent(view.parking.get());
        view.widget->show();
    }
    return reinterpret_cast<void*>(view.widget->winId());
}
#endif

// Asks each of the interface's roots whether the window may close; false when one keeps it open
// (a change not yet stored, an editor with unsaved work: the application asks the user).
bool applicationLetsWindowClose(ViewControllerRef controller) {
    if (!controller->view.widget)
        return true;
    for (QWidget* root : controller->view.widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        QCloseEvent ask;
        QCoreApplication::sendEvent(root, &ask);
        if (!ask.isAccepted())
            return false;
    }
    return true;
}

QString resolveFromProgramFolder(const QString& path) {
    if (QFileInfo(path).isAbsolute())
        return path;
    QString normalised = path;
    normalised.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir(QCoreApplication::applicationDirPath()).filePath(normalised);
}

} // namespace

extern "C" {

ViewControllerRef ViewControllerCreate(int width, int height, EngineRef engine) {
    setLastError({});
    if (!engine) {
        setLastError(QStringLiteral("no engine"));
        return nullptr;
    }
    const QString libraryPath = resolveFromProgramFolder(engine->applicationLibraryPath);
    // The library stays loaded for the rest of the process: its code may still be on the stack of
    // pending events while the view is torn down.
    QLibrary library(libraryPath);
    if (!library.load()) {
        setLastError(QStringLiteral("cannot load the application library %1: %2")
                         .arg(QDir::toNativeSeparators(libraryPath), library.errorString()));
        return nullptr;
    }
    auto entryPoint = reinterpret_cast<EngineEntryPoint>(library.resolve(engine->entryPoint.constData()));
    if (!entryPoint) {
        setLastError(QStringLiteral("the application library %1 has no entry point %2")
                         .arg(QDir::toNativeSeparators(libraryPath), QString::fromUtf8(engine->entryPoint)));
        return nullptr;
    }

    auto* controller = new ViewControllerState;
    controller->engine = engine;
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("engineView"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const qreal ratio = view->devicePixelRatioF() > 0 ? view->devicePixelRatioF() : 1.0;
    view->resize(static_cast<int>(width / ratio), static_cast<int>(height / ratio));
    controller->view.widget = view;
    engine->controller = controller;

    // The application starts once the event loop runs, as an engine starts asynchronously: by then
    // the host has registered the platform services that the application asks for at start.
    QTimer::singleShot(0, view, [engine, entryPoint] {
        std::vector<const char*> argv;
        for (const QByteArray& argument : engine->arguments)
            argv.push_back(argument.constData());
        argv.push_back(nullptr);
        entryPoint(static_cast<int>(engine->arguments.size()), argv.data());
    });
    return controller;
}

void ViewControllerDestroy(ViewControllerRef controller) {
    if (!controller)
        return;
    EngineState* engine = controller->engine;
    // The interface goes first: its screens hold on to the services until they are gone.
    delete controller->view.widget.data();
    engine->controller = nullptr;
    delete controller;
    destroyEngine(engine);
}

EngineRef ViewControllerGetEngine(ViewControllerRef controller) {
    return controller ? controller->engine : nullptr;
}

ViewRef ViewControllerGetView(ViewControllerRef controller) {
    return controller ? &controller->view : nullptr;
}

void ViewControllerForceRedraw(ViewControllerRef controller) {
    if (!controller)
        return;
    if (controller->view.widget)
        controller->view.widget->update();
    scheduleFrame(controller->engine);
}

bool ViewControllerHandleTopLevelWindowProc(ViewControllerRef controller, void* window, uint32_t message,
                                            uintptr_t wparam, intptr_t lparam, intptr_t* result) {
    Q_UNUSED(window);
    Q_UNUSED(wparam);
    Q_UNUSED(lparam);
    if (result)
        *result = 0;
    if (!controller)
        return false;
#if defined(_WIN32)
    // On Windows `message` is a window message. WM_CLOSE consumed (result 0) keeps the window:
    // the host then does not pass it on to DefWindowProc, which would destroy the window.
    if (message == WM_CLOSE)
        return !applicationLetsWindowClose(controller);
#endif
    // Qt delivers input and painting to the view itself; of the host window's own events (message =
    // QEvent::Type) the engine only needs those after which the view looks different: a move to a
    // screen with another pixel ratio or a change of the desktop's theme. It redraws and leaves the
    // event to the host. And closing, which the application may refuse: then the event is consumed.
    switch (static_cast<QEvent::Type>(message)) {
#if !defined(_WIN32)
    case QEvent::Close:
        // The application is asked first: it may keep the window open (a change not yet stored).
        if (!applicationLetsWindowClose(controller)) {
            // The host hands the window's QEvent over in the window procedure's integer.
            if (auto* event = reinterpret_cast<QEvent*>(wparam)) // NOLINT(performance-no-int-to-ptr)
                event->ignore();
            if (result)
                *result = 1;
            return true;
        }
        break;
#endif
    case QEvent::ScreenChangeInternal:
    case QEvent::ThemeChange:
    case QEvent::PaletteChange:
        if (controller->view.widget)
            controller->view.widget->update();
        scheduleFrame(controller->engine);
        break;
    default:
        break;
    }
    return false;
}

void* ViewGetWindowHandle(ViewRef view) {
    if (!view || !view->widget)
        return nullptr;
#if defined(_WIN32)
    // The Windows host embeds the view's own native window (an HWND) in its main window.
    return embeddableChildWindow(*view);
#else
    return static_cast<void*>(view->widget.data());
#endif
}

} // extern "C"
