#pragma once

#include <windows.h>

// Light or dark title bar after the user's Windows setting "AppsUseLightTheme"; when it cannot be
// read, the title bar keeps the system's default look.
void ApplyTitleBarTheme(HWND window);

// Scales the title bar and frame with the DPI where Windows offers it (EnableNonClientDpiScaling).
void EnableCaptionDpiScaling(HWND window);
