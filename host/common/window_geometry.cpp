#include "window_geometry.h"

namespace merivo::host {

namespace {
int scaled(int logical, std::uint32_t dpi) {
    // Integer arithmetic gives the same truncation as (logical * dpi / 96.0) cut toward zero, without
    // a floating point value that lands a hair below a whole number.
    const auto product = static_cast<std::int64_t>(logical) * static_cast<std::int64_t>(dpi);
    return static_cast<int>(product / static_cast<std::int64_t>(baseDpi));
}
} // namespace

WindowRect scaleToPhysical(WindowPoint origin, WindowSize size, std::uint32_t dpi) {
    if (dpi == 0)
        dpi = baseDpi;
    return {scaled(origin.x, dpi), scaled(origin.y, dpi), scaled(size.width, dpi), scaled(size.height, dpi)};
}

} // namespace merivo::host
