#pragma once

/*
 * The engine's host-facing C interface. The engine creates the Qt application, loads the
 * application library, runs its entry point inside a view that the host embeds in its main
 * window, calls the host back after a frame has been drawn, and keeps the registry of the native
 * platform services that the application calls.
 */

#include "engine_export.h"

/* A C header (a host written in C includes it too): the C forms of the standard headers,
 * typedefs and empty parameter lists stay as C needs them. */
/* NOLINTBEGIN(modernize-deprecated-headers,modernize-use-using,modernize-redundant-void-arg) */
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Paths are wide strings on Windows and UTF-8 elsewhere, as each platform's file API takes them. */
#if defined(_WIN32)
typedef wchar_t EngineChar;
#else
typedef char EngineChar;
#endif

typedef struct EngineState* EngineRef;
typedef struct ViewControllerState* ViewControllerRef;
typedef struct ViewState* ViewRef;
typedef struct PluginRegistrarState* PluginRegistrarRef;

/* Tuning values; zero everywhere means the engine's defaults. */
typedef struct {
    int32_t render_threads;
    int32_t max_frames_per_second;
    int32_t scale_percent_override;
    int32_t reserved;
    bool software_rendering;
} EngineOptions;

typedef struct {
    /* Relative paths are taken from the folder of the running program. */
    const EngineChar* assets_path;
    const EngineChar* icu_data_path;
    const EngineChar* application_library_path;
    /* Name of the application's entry point; NULL or "" gives the default one. */
    const char* entry_point;
    /* Arguments handed to the entry point, UTF-8. */
    int entry_point_argc;
    const char** entry_point_argv;
    EngineOptions options;
} EngineProperties;

typedef void (*EngineFrameCallback)(void* user_data);
typedef void (*EngineServiceDestructor)(void* service);

/* The application library's default entry point. It receives the arguments, builds the root of the
 * interface and hands it to the engine (merivo::engine::runApp). */
#define ENGINE_DEFAULT_ENTRY_POINT "merivo_app_main"
typedef void (*EngineEntryPoint)(int argc, const char** argv);

/* Creates the engine (and the Qt application, if there is none yet); NULL on failure. */
MERIVO_ENGINE_EXPORT EngineRef EngineCreate(const EngineProperties* properties);
/* Only for an engine that no view controller has taken over. */
MERIVO_ENGINE_EXPORT bool EngineDestroy(EngineRef engine);

/* Loads and starts the application in a view of the given size (physical pixels) and takes the
 * engine over. NULL on failure; EngineLastError then says why. */
MERIVO_ENGINE_EXPORT ViewControllerRef ViewControllerCreate(int width, int height, EngineRef engine);
/* Shuts the view, the application and the engine down. */
MERIVO_ENGINE_EXPORT void ViewControllerDestroy(ViewControllerRef controller);
MERIVO_ENGINE_EXPORT EngineRef ViewControllerGetEngine(ViewControllerRef controller);
MERIVO_ENGINE_EXPORT ViewRef ViewControllerGetView(ViewControllerRef controller);
MERIVO_ENGINE_EXPORT void ViewControllerForceRedraw(ViewControllerRef controller);
/* Offers a message of the host's top-level window to the engine; true when consumed, with `result`
 * filled in. On Windows `message` is a window message; elsewhere a QEvent::Type, `window` the
 * host's top-level QWidget and `wparam` the QEvent. */
MERIVO_ENGINE_EXPORT bool ViewControllerHandleTopLevelWindowProc(ViewControllerRef controller, void* window,
                                                                 uint32_t message, uintptr_t wparam, intptr_t lparam,
                                                                 intptr_t* result);

/* The view's native child window: an HWND on Windows; elsewhere the view's QWidget. */
MERIVO_ENGINE_EXPORT void* ViewGetWindowHandle(ViewRef view);

/* The registrar one service library registers itself with. */
MERIVO_ENGINE_EXPORT PluginRegistrarRef EngineGetPluginRegistrar(EngineRef engine, const char* plugin_name);
/* Makes `service` reachable by the application under `interface_name`; the engine destroys it with
 * `destroy` (may be NULL) when it shuts down. */
MERIVO_ENGINE_EXPORT void PluginRegistrarPublishService(PluginRegistrarRef registrar, const char* interface_name,
                                                        void* service, EngineServiceDestructor destroy);
/* The plugin names in the order their registrars were requested. */
MERIVO_ENGINE_EXPORT size_t EngineGetPluginCount(EngineRef engine);
MERIVO_ENGINE_EXPORT const char* EngineGetPluginName(EngineRef engine, size_t index);

/* `callback` runs once, after the engine has drawn its next frame. */
MERIVO_ENGINE_EXPORT bool EngineSetNextFrameCallback(EngineRef engine, EngineFrameCallback callback, void* user_data);
MERIVO_ENGINE_EXPORT void EngineReloadSystemFonts(EngineRef engine);
/* DPI of a monitor (an HMONITOR on Windows, a QScreen elsewhere; NULL for the primary); 96 is 100 %. */
MERIVO_ENGINE_EXPORT uint32_t EngineGetDpiForMonitor(void* monitor);
/* Makes the engine's own standard output and error follow a newly opened console. */
MERIVO_ENGINE_EXPORT void EngineResyncOutputStreams(void);

/* Why the last EngineCreate or ViewControllerCreate failed, UTF-8; "" when nothing failed. */
MERIVO_ENGINE_EXPORT const char* EngineLastError(void);

#ifdef __cplusplus
}
#endif
/* NOLINTEND(modernize-deprecated-headers,modernize-use-using,modernize-redundant-void-arg) */
