#include "title_bar_theme.h"

#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstring>

namespace merivo::host {

namespace {
// The desktop's palette as Qt read it when the application started, before the application may set
// its own.
const QPalette& desktopPalette() {
    static const QPalette palette = QGuiApplication::palette();
    return palette;
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t result = reply->atom;
    std::free(reply);
    return result;
}
} // namespace

bool desktopPrefersDark() {
    const QPalette& palette = desktopPalette();
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

void applyTitleBarTheme(QWidget& window) {
    // Only Qt's xcb platform has X11 windows. Others may still answer for the X11 interface (the
    // offscreen platform does, without a connection), and Wayland has none.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection() || !window.windowHandle())
        return;
    xcb_connection_t* connection = x11->connection();
    const xcb_atom_t variant = atom(connection, "_GTK_THEME_VARIANT");
    const xcb_atom_t utf8 = atom(connection, "UTF8_STRING");
    if (variant == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE)
        return;
    const char* value = desktopPrefersDark() ? "dark" : "light";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()), variant, utf8, 8,
                        static_cast<uint32_t>(std::strlen(value)), value);
    xcb_flush(connection);
}

} // namespace merivo::host
