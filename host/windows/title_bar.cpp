/*
 * Adjusts the system-drawn frame of a window: its light or dark look follows a registry value of
 * the current user, and its DPI scaling uses a system function looked up at run time. Both leave
 * the frame alone when the setting or the function is not there.
 */
#include "title_bar.h"

#include <dwmapi.h>

namespace {
// DWMWA_USE_IMMERSIVE_DARK_MODE, named in newer SDKs only.
constexpr DWORD useImmersiveDarkMode = 20;
constexpr wchar_t personalizeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t lightThemeValue[] = L"AppsUseLightTheme";
} // namespace

void ApplyTitleBarTheme(HWND window) {
    DWORD light = 0;
    DWORD size = sizeof(light);
    const LSTATUS result =
        ::RegGetValueW(HKEY_CURRENT_USER, personalizeKey, lightThemeValue, RRF_RT_REG_DWORD, nullptr, &light, &size);
    // A value of another registry type also ends here, because only a DWORD is accepted.
    if (result != ERROR_SUCCESS)
        return;
    const BOOL dark = light == 0 ? TRUE : FALSE;
    ::DwmSetWindowAttribute(window, useImmersiveDarkMode, &dark, sizeof(dark));
}

void EnableCaptionDpiScaling(HWND window) {
    // Linking to the function directly would keep the program from starting where User32 does not
    // export it.
    HMODULE user32 = ::LoadLibraryA("User32.dll");
    if (!user32)
        return;
    using EnableNonClientDpiScaling = BOOL(WINAPI*)(HWND);
    // Present from Windows 10 1607 on; older systems simply keep an unscaled frame.
    if (FARPROC found = ::GetProcAddress(user32, "EnableNonClientDpiScaling"))
        reinterpret_cast<EnableNonClientDpiScaling>(reinterpret_cast<void*>(found))(window);
    ::FreeLibrary(user32);
}
