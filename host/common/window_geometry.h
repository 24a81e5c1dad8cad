#pragma once

// Where the main window is created: the logical placement (96 pixels per inch) scaled to the
// physical pixels of the monitor it opens on. Shared by the Windows and Linux hosts.

#include <cstdint>

namespace merivo::host {

struct WindowPoint {
    int x = 0;
    int y = 0;
};

struct WindowSize {
    int width = 0;
    int height = 0;
};

struct WindowRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowRect&) const = default;
};

// The main window's fixed logical placement.
inline constexpr WindowPoint mainWindowOrigin{10, 10};
inline constexpr WindowSize mainWindowSize{1280, 720};

// 96 dots per inch is 100 %.
inline constexpr std::uint32_t baseDpi = 96;

// Scales origin and size by dpi / 96, each cut toward zero to a whole pixel. A monitor that
// reports no DPI (0) counts as 96, so the window never collapses to nothing.
WindowRect scaleToPhysical(WindowPoint origin, WindowSize size, std::uint32_t dpi);

} // namespace merivo::host
