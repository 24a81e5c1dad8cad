#pragma once

class QWidget;

namespace merivo::host {

// True when the desktop prefers dark colours, as far as Qt reports it: the palette that Qt's
// platform theme gives the application is dark.
bool desktopPrefersDark();

// Asks the window manager for a light or dark title bar after the desktop's preference (the
// _GTK_THEME_VARIANT hint on X11, which GNOME's and other window managers follow). On any other Qt
// platform (Wayland, offscreen ...) the title bar keeps the system's look.
void applyTitleBarTheme(QWidget& window);

} // namespace merivo::host
