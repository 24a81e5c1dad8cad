/*
 * Exports marked symbols from the engine's own build; other Windows code imports them.
 */
#pragma once

#if defined(_WIN32)
#if defined(MERIVO_ENGINE_BUILDING)
#define MERIVO_ENGINE_EXPORT __declspec(dllexport)
#else
#define MERIVO_ENGINE_EXPORT __declspec(dllimport)
#endif
#else
#define MERIVO_ENGINE_EXPORT __attribute__((visibility("default")))
#endif
