#pragma once

// The engine's thin client layer: owning C++ objects over the C interface, compiled into the host.

#include "engine.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace merivo::engine {

using EngineString = std::basic_string<EngineChar>;

// What the engine runs.
struct EngineProject {
    EngineString assetsPath;
    EngineString icuDataPath;
    EngineString applicationLibraryPath;
    std::string entryPoint; // empty: the application's default entry point
    std::vector<std::string> entryPointArguments;
    EngineOptions options{};

    // The project of a program whose data folder (application library, assets) lies beside it.
    static EngineProject fromDataFolder(const EngineString& dataFolder) {
#if defined(_WIN32)
        const EngineString separator = L"\\";
        const EngineString assets = L"assets", icu = L"icudtl.dat", app = L"app.so";
#else
        const EngineString separator = "/";
        const EngineString assets = "assets", icu = "icudtl.dat", app = "app.so";
#endif
        EngineProject project;
        project.assetsPath = dataFolder + separator + assets;
        project.icuDataPath = dataFolder + separator + icu;
        project.applicationLibraryPath = dataFolder + separator + app;
        return project;
    }
};

class Engine {
public:
    explicit Engine(const EngineProject& project) {
        std::vector<const char*> argv;
        for (const std::string& argument : project.entryPointArguments)
            argv.push_back(argument.c_str());
        EngineProperties properties{};
        properties.assets_path = project.assetsPath.c_str();
        properties.icu_data_path = project.icuDataPath.c_str();
        properties.application_library_path = project.applicationLibraryPath.c_str();
        properties.entry_point = project.entryPoint.empty() ? nullptr : project.entryPoint.c_str();
        properties.entry_point_argc = static_cast<int>(argv.size());
        properties.entry_point_argv = argv.empty() ? nullptr : argv.data();
        properties.options = project.options;
        m_engine = EngineCreate(&properties);
    }
    ~Engine() {
        if (m_engine)
            EngineDestroy(m_engine);
    }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Wraps an engine handle that this object then owns.
    static std::unique_ptr<Engine> adopt(EngineRef engine) { return std::unique_ptr<Engine>(new Engine(engine)); }

    EngineRef handle() const { return m_engine; }
    // Hands the engine over to a view controller, which destroys it.
    EngineRef release() {
        EngineRef engine = m_engine;
        m_engine = nullptr;
        return engine;
    }
    PluginRegistrarRef registrarFor(const char* pluginName) const {
        return EngineGetPluginRegistrar(m_engine, pluginName);
    }
    void setNextFrameCallback(EngineFrameCallback callback, void* userData) const {
        EngineSetNextFrameCallback(m_engine, callback, userData);
    }
    void reloadSystemFonts() const { EngineReloadSystemFonts(m_engine); }

private:
    explicit Engine(EngineRef engine)
        : m_engine(engine) {}
    EngineRef m_engine = nullptr;
};

class View {
public:
    explicit View(ViewRef view)
        : m_view(view) {}
    void* nativeWindow() const { return ViewGetWindowHandle(m_view); }

private:
    ViewRef m_view;
};

class ViewController {
public:
    // Creates the engine from the project and starts the application in a view of the given size
    // (physical pixels). On failure engine() and view() are null and one line on standard error
    // says why.
    ViewController(int width, int height, const EngineProject& project) {
        auto engine = std::make_unique<Engine>(project);
        if (!engine->handle()) {
            std::fprintf(stderr, "Merivo could not start its engine: %s\n", EngineLastError());
            return;
        }
        m_controller = ViewControllerCreate(width, height, engine->handle());
        if (!m_controller) {
            std::fprintf(stderr, "Merivo could not start: %s\n", EngineLastError());
            return;
        }
        m_engine = Engine::adopt(engine->release());
        m_view = std::make_unique<View>(ViewControllerGetView(m_controller));
    }
    ~ViewController() {
        if (m_engine)
            m_engine->release(); // the controller owns the engine
        if (m_controller)
            ViewControllerDestroy(m_controller);
    }
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    Engine* engine() const { return m_engine.get(); }
    View* view() const { return m_view.get(); }
    void forceRedraw() const { ViewControllerForceRedraw(m_controller); }
    bool handleTopLevelWindowProc(void* window, uint32_t message, uintptr_t wparam, intptr_t lparam,
                                  intptr_t* result) const {
        return ViewControllerHandleTopLevelWindowProc(m_controller, window, message, wparam, lparam, result);
    }

private:
    ViewControllerRef m_controller = nullptr;
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<View> m_view;
};

} // namespace merivo::engine
