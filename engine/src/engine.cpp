#include "engine_state.h"

#include "merivo/engine_app.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>

#if defined(_WIN32)
#include <windows.h>

#include <shellscalingapi.h>
#endif

namespace merivo::engine::detail {

namespace {
EngineState* g_engine = nullptr;
QByteArray g_lastError;

// QApplication keeps references to argc and argv for its whole life.
int g_qtArgc = 1;
char g_programName[] = "merivo";
char* g_qtArgv[] = {g_programName, nullptr};
} // namespace

EngineState* currentEngine() {
    return g_engine;
}

void setLastError(const QString& message) {
    g_lastError = message.toUtf8();
}

void scheduleFrame(EngineState* engine) {
    if (engine->frameScheduled)
        return;
    engine->frameScheduled = true;
    QTimer::singleShot(0, engine->frameContext.get(), [engine] {
        engine->frameScheduled = false;
        // A frame is the whole view laid out and painted. The view may still be hidden (the host
        // shows its window only after this), so it is painted into an off-screen image.
        if (engine->controller && engine->controller->view.widget)
            engine->controller->view.widget->grab();
        if (EngineFrameCallback callback = engine->frameCallback) {
            engine->frameCallback = nullptr;
            callback(engine->frameCallbackData);
        }
    });
}

void destroyEngine(EngineState* engine) {
    // Services go last-in first-out: a later service may rely on an earlier one.
    // Reverse iterators: clang 14 cannot compile std::views::reverse against libstdc++ 12.
    for (auto it = engine->services.rbegin(); it != engine->services.rend(); ++it) {
        if (it->second.destroy)
            it->second.destroy(it->second.instance);
    }
    const bool ownsApplication = engine->ownsApplication;
    if (g_engine == engine)
        g_engine = nullptr;
    delete engine;
    if (ownsApplication)
        delete qApp;
}

namespace {
QString fromEngineChars(const EngineChar* text) {
    if (!text)
        return {};
#if defined(_WIN32)
    return QString::fromWCharArray(text);
#else
    return QString::fromUtf8(text);
#endif
}
} // namespace

} // namespace merivo::engine::detail

using namespace merivo::engine::detail;

extern "C" {

EngineRef EngineCreate(const EngineProperties* properties) {
    setLastError({});
    if (!properties || !properties->application_library_path) {
        setLastError(QStringLiteral("no application library was given"));
        return nullptr;
    }
    if (currentEngine()) {
        setLastError(QStringLiteral("an engine is already running in this process"));
        return nullptr;
    }
    auto* engine = new EngineState;
    engine->assetsPath = fromEngineChars(properties->assets_path);
    engine->icuDataPath = fromEngineChars(properties->icu_data_path);
    engine->applicationLibraryPath = fromEngineChars(properties->application_library_path);
    engine->entryPoint = properties->entry_point && *properties->entry_point ? QByteArray(properties->entry_point)
                                                                             : QByteArray(ENGINE_DEFAULT_ENTRY_POINT);
    for (int i = 0; i < properties->entry_point_argc; ++i)
        engine->arguments.emplace_back(properties->entry_point_argv[i] ? properties->entry_point_argv[i] : "");
    engine->options = properties->options;

    if (!qApp) {
        new QApplication(g_qtArgc, g_qtArgv);
        engine->ownsApplication = true;
    }
    // Stored data lives in the platform's application data folder, named after the program only.
    QCoreApplication::setApplicationName(QStringLiteral("Merivo"));
    QCoreApplication::setOrganizationName(QString());
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Merivo"));

    g_engine = engine;
    return engine;
}

bool EngineDestroy(EngineRef engine) {
    if (!engine || engine->controller)
        return false;
    destroyEngine(engine);
    return true;
}

PluginRegistrarRef EngineGetPluginRegistrar(EngineRef engine, const char* plugin_name) {
    if (!engine || !plugin_name)
        return nullptr;
    auto registrar = std::make_unique<PluginRegistrarState>();
    registrar->engine = engine;
    registrar->pluginName = plugin_name;
    engine->registrars.push_back(std::move(registrar));
    return engine->registrars.back().get();
}

void PluginRegistrarPublishService(PluginRegistrarRef registrar, const char* interface_name, void* service,
                                   EngineServiceDestructor destroy) {
    if (!registrar || !interface_name || !service)
        return;
    registrar->engine->services.emplace_back(QByteArray(interface_name), PublishedService{service, destroy});
}

size_t EngineGetPluginCount(EngineRef engine) {
    return engine ? engine->registrars.size() : 0;
}

const char* EngineGetPluginName(EngineRef engine, size_t index) {
    if (!engine || index >= engine->registrars.size())
        return nullptr;
    return engine->registrars[index]->pluginName.constData();
}

bool EngineSetNextFrameCallback(EngineRef engine, EngineFrameCallback callback, void* user_data) {
    if (!engine)
        return false;
    engine->frameCallback = callback;
    engine->frameCallbackData = user_data;
    scheduleFrame(engine);
    return true;
}

void EngineReloadSystemFonts(EngineRef engine) {
    if (!engine)
        return;
    // Qt's font database follows the fonts installed in the system; what has to happen here is that
    // every text of the interface is measured and laid out again with them, as after a change of the
    // application's fonts, and the result drawn.
    if (!engine->controller || !engine->controller->view.widget)
        return;
    QWidget* view = engine->controller->view.widget;
    QList<QWidget*> widgets = view->findChildren<QWidget*>();
    widgets.prepend(view);
    for (QWidget* widget : widgets) {
        QEvent fontChange(QEvent::ApplicationFontChange);
        QCoreApplication::sendEvent(widget, &fontChange);
        widget->updateGeometry();
    }
    view->update();
    scheduleFrame(engine);
}

uint32_t EngineGetDpiForMonitor(void* monitor) {
#if defined(_WIN32)
    // The Windows host asks before the window exists, for an HMONITOR; Windows itself knows its DPI.
    UINT dpiX = 96;
    UINT dpiY = 96;
    if (!monitor || FAILED(GetDpiForMonitor(static_cast<HMONITOR>(monitor), MDT_EFFECTIVE_DPI, &dpiX, &dpiY)))
        return 96;
    return dpiX;
#else
    QScreen* screen = monitor ? static_cast<QScreen*>(monitor) : QGuiApplication::primaryScreen();
    if (!screen)
        return 96;
    return static_cast<uint32_t>(std::lround(96.0 * screen->devicePixelRatio()));
#endif
}

void EngineResyncOutputStreams(void) {
    std::fflush(stdout);
    std::fflush(stderr);
}

const char* EngineLastError(void) {
    return g_lastError.constData();
}

} // extern "C"

namespace merivo::engine {

void ensureInitialized() {
    if (!qApp)
        new QApplication(g_qtArgc, g_qtArgv);
}

void runApp(QWidget* root) {
    EngineState* engine = currentEngine();
    if (!engine || !engine->controller || !engine->controller->view.widget) {
        // Without a host the root is its own window (used when the library runs stand-alone).
        root->show();
        return;
    }
    QWidget* view = engine->controller->view.widget;
    root->setParent(view);
    view->layout()->addWidget(root);
    scheduleFrame(engine);
}

void* service(const char* interfaceName) {
    EngineState* engine = currentEngine();
    if (!engine || !interfaceName)
        return nullptr;
    for (const auto& [name, published] : engine->services) {
        if (name == interfaceName)
            return published.instance;
    }
    return nullptr;
}

} // namespace merivo::engine
