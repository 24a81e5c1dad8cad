// The engine and its client layer as the hosts use them: loading the application library, handing
// the entry point its arguments, registering services in order, and the first-frame callback.

#include "engine_startup.h"
#include "merivo/engine_app.h"
#include "merivo/engine_client.h"

#include <QLibrary>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using merivo::engine::EngineProject;
using merivo::engine::ViewController;

namespace {

EngineProject probeProject(std::vector<std::string> arguments = {}, std::string entryPoint = {}) {
    EngineProject project = EngineProject::fromDataFolder("data");
    project.applicationLibraryPath = MERIVO_PROBE_APP;
    project.entryPointArguments = std::move(arguments);
    project.entryPoint = std::move(entryPoint);
    return project;
}

// What the probe application's last entry point received (the engine loaded the same library).
const std::vector<std::string>& probeArguments() {
    using Getter = const std::vector<std::string>* (*)();
    static auto getter =
        reinterpret_cast<Getter>(QLibrary::resolve(QStringLiteral(MERIVO_PROBE_APP), "probe_arguments"));
    return *getter();
}

const std::string& probeEntryPoint() {
    using Getter = const std::string* (*)();
    static auto getter =
        reinterpret_cast<Getter>(QLibrary::resolve(QStringLiteral(MERIVO_PROBE_APP), "probe_entry_point"));
    return *getter();
}

// Records what the start-up sequence does with the host's window.
struct RecordingWindow final : merivo::host::EngineHostWindow {
    QWidget* embedded = nullptr;
    int shown = 0;
    bool contentAtShow = false; // the application's interface was in the view when the window was shown
    void embedEngineView(void* nativeView) override { embedded = static_cast<QWidget*>(nativeView); }
    void showAfterFirstFrame() override {
        ++shown;
        contentAtShow = embedded && !embedded->findChildren<QWidget*>().isEmpty();
    }
};

// Service libraries that publish one service each and note their registration and destruction.
std::vector<std::string> g_events;

template <int N> void registerProbeService(PluginRegistrarRef registrar) {
    static int instance = N;
    g_events.push_back("register " + std::to_string(N));
    PluginRegistrarPublishService(registrar, ("probe.Service" + std::to_string(N)).c_str(), &instance,
                                  [](void*) { g_events.push_back("destroy " + std::to_string(N)); });
}

} // namespace

TEST(EngineClient, MissingApplicationLibraryGivesNoControllerAndOneErrorLine) {
    EngineProject project = probeProject();
    project.applicationLibraryPath = "/nonexistent/data/app.so";
    testing::internal::CaptureStderr();
    ViewController controller(640, 480, project);
    const std::string errors = testing::internal::GetCapturedStderr();

    EXPECT_EQ(controller.engine(), nullptr);
    EXPECT_EQ(controller.view(), nullptr);
    EXPECT_NE(std::string(EngineLastError()).find("/nonexistent/data/app.so"), std::string::npos);
    EXPECT_NE(errors.find("/nonexistent/data/app.so"), std::string::npos) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;

    // The engine that never ran an application is gone: the next start is not refused.
    ViewController next(640, 480, probeProject());
    EXPECT_NE(next.engine(), nullptr);
}

TEST(EngineClient, UnknownEntryPointIsReportedByName) {
    testing::internal::CaptureStderr();
    ViewController controller(640, 480, probeProject({}, "no_such_entry"));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(controller.engine(), nullptr);
    EXPECT_NE(std::string(EngineLastError()).find("no_such_entry"), std::string::npos);
}

TEST(EngineClient, EntryPointReceivesTheArgumentsExactly) {
    const struct {
        std::string entryPoint;
        std::string expectedEntryPoint;
        std::vector<std::string> arguments;
    } cases[] = {
        {"", "merivo_app_main", {"--x", "a b"}},
        {"probe_entry", "probe_entry", {}},
        {"", "merivo_app_main", {"", "-platform", "Čakovec ünïcode"}},
    };
    for (const auto& c : cases) {
        ViewController controller(640, 480, probeProject(c.arguments, c.entryPoint));
        ASSERT_NE(controller.engine(), nullptr) << EngineLastError();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.view() || probeEntryPoint() == c.expectedEntryPoint; }));
        EXPECT_EQ(probeArguments(), c.arguments) << c.expectedEntryPoint;
        const_cast<std::string&>(probeEntryPoint()).clear();
    }
}

TEST(EngineClient, StartUpRegistersServicesInOrderAndShowsAfterTheFirstFrameOnce) {
    g_events.clear();
    const std::vector<merivo::host::ServiceLibrary> services = {
        {"third_party_b", registerProbeService<1>},
        {"a_first_in_name_order", registerProbeService<2>},
        {"c", registerProbeService<3>},
    };
    RecordingWindow window;
    std::unique_ptr<ViewController> controller;
    ASSERT_TRUE(merivo::host::startEngineIn(window, probeProject(), 800, 600, services, controller));
    EngineRef engine = controller->engine()->handle();

    ASSERT_EQ(EngineGetPluginCount(engine), 3u);
    EXPECT_STREQ(EngineGetPluginName(engine, 0), "third_party_b");
    EXPECT_STREQ(EngineGetPluginName(engine, 1), "a_first_in_name_order");
    EXPECT_STREQ(EngineGetPluginName(engine, 2), "c");
    EXPECT_NE(merivo::engine::service("probe.Service2"), nullptr);
    EXPECT_EQ(merivo::engine::service("probe.Unknown"), nullptr);

    // Hidden until a frame has been drawn, with the application's interface in it.
    EXPECT_EQ(window.embedded, controller->view()->nativeWindow());
    EXPECT_EQ(window.shown, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.shown > 0; }));
    EXPECT_TRUE(window.contentAtShow);

    // Later frames do not call the host again. A frame runs from a zero timer; one started after
    // the redraw runs after that frame, so once it has run the frame has been drawn.
    controller->forceRedraw();
    bool frameDrawn = false;
    QTimer::singleShot(0, [&] { frameDrawn = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return frameDrawn; }));
    EXPECT_EQ(window.shown, 1);

    // Ending the view controller ends the engine and its services, the last registered first.
    controller.reset();
    EXPECT_EQ(g_events, (std::vector<std::string>{"register 1", "register 2", "register 3", "destroy 3", "destroy 2",
                                                  "destroy 1"}));
    EXPECT_EQ(merivo::engine::service("probe.Service2"), nullptr);
}

TEST(EngineClient, OneEngineAtATimeAndATakenOverEngineIsNotDestroyedTwice) {
    ViewController controller(640, 480, probeProject());
    ASSERT_NE(controller.engine(), nullptr);
    EngineProperties properties{};
    properties.application_library_path = MERIVO_PROBE_APP;
    EXPECT_EQ(EngineCreate(&properties), nullptr);
    EXPECT_FALSE(EngineDestroy(controller.engine()->handle()));
}
