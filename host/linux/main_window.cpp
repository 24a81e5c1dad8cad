#include "main_window.h"

#include "title_bar_theme.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

namespace merivo::host {

namespace {
// Qt places windows in logical pixels; the physical figures are turned back with the screen's ratio.
int toLogical(int physical, qreal ratio) {
    return static_cast<int>(std::lround(physical / ratio));
}
} // namespace

MainWindow::MainWindow(const engine::EngineProject& project)
    : m_project(project) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

MainWindow::~MainWindow() {
    // The application and the engine end before the window they live in.
    m_controller.reset();
}

bool MainWindow::open(const QString& title, WindowPoint origin, WindowSize size) {
    setWindowTitle(title);
    QScreen* screen = QGuiApplication::screenAt(QPoint(origin.x, origin.y));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const std::uint32_t dpi = EngineGetDpiForMonitor(screen);
    const WindowRect physical = scaleToPhysical(origin, size, dpi);
    const qreal ratio = static_cast<qreal>(dpi) / baseDpi;
    setGeometry(toLogical(physical.x, ratio), toLogical(physical.y, ratio), toLogical(physical.width, ratio),
                toLogical(physical.height, ratio));
    create(); // the native window exists, still hidden
    applyTitleBarTheme(*this);

    const int clientWidth = static_cast<int>(width() * ratio);
    const int clientHeight = static_cast<int>(height() * ratio);
    return startEngineIn(*this, m_project, clientWidth, clientHeight, serviceLibraries(), m_controller);
}

void MainWindow::embedEngineView(void* nativeView) {
    auto* view = static_cast<QWidget*>(nativeView);
    layout()->addWidget(view);
    view->setFocus();
}

void MainWindow::showAfterFirstFrame() {
    // Always the normal state, whatever the desktop's start-up hints asked for.
    showNormal();
}

bool MainWindow::event(QEvent* event) {
    if (m_controller) {
        intptr_t result = 0;
        if (m_controller->handleTopLevelWindowProc(this, static_cast<uint32_t>(event->type()),
                                                   reinterpret_cast<uintptr_t>(event), 0, &result))
            return result != 0;
    }
    switch (event->type()) {
    case QEvent::ApplicationFontChange:
        if (m_controller)
            m_controller->engine()->reloadSystemFonts();
        break;
    case QEvent::ThemeChange:
        applyTitleBarTheme(*this);
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing ends the application and the engine; the event loop then ends with the last window.
    m_controller.reset();
    event->accept();
}

} // namespace merivo::host
