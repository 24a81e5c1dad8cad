#pragma once

#include "merivo/engine.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QWindow>

#include <map>
#include <memory>
#include <vector>

// The engine's private state behind the opaque handles of the C interface.

struct PluginRegistrarState {
    EngineState* engine = nullptr;
    QByteArray pluginName;
};

struct PublishedService {
    void* instance = nullptr;
    EngineServiceDestructor destroy = nullptr;
};

struct EngineState {
    QString assetsPath;
    QString icuDataPath;
    QString applicationLibraryPath;
    QByteArray entryPoint;
    std::vector<QByteArray> arguments;
    EngineOptions options{};
    bool ownsApplication = false;

    std::vector<std::unique_ptr<PluginRegistrarState>> registrars;
    std::vector<std::pair<QByteArray, PublishedService>> services; // in publishing order

    EngineFrameCallback frameCallback = nullptr;
    void* frameCallbackData = nullptr;
    bool frameScheduled = false;
    // Context of the pending frame: it dies with the engine, and with it a frame that was still
    // pending, so that frame can never run for a later engine (which may sit at the same address).
    std::unique_ptr<QObject> frameContext = std::make_unique<QObject>();

    ViewControllerState* controller = nullptr;
};

struct ViewState {
    QPointer<QWidget> widget;
    // Windows: the hidden window the view's native child window waits in until the host moves it
    // into its main window. Destroyed after the view.
    std::unique_ptr<QWindow> parking;
};

struct ViewControllerState {
    EngineState* engine = nullptr;
    ViewState view;
};

namespace merivo::engine::detail {

// The one engine of the process; the application library reaches its services through it.
EngineState* currentEngine();
void setLastError(const QString& message);
void scheduleFrame(EngineState* engine);
void destroyEngine(EngineState* engine);

} // namespace merivo::engine::detail
