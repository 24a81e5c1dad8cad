// A stand-in application library for the host and engine tests. Its entry points record the
// arguments they receive; its interface is one widget that counts the frames drawn of it, and it
// notes when the host's window is shown. With MERIVO_PROBE_LOG set, every observation is also
// appended to that file as one line, for tests that run the real tavrel program. With
// MERIVO_PROBE_CLOSE set, it closes the host's window once it has been shown, as a user would on a
// platform without a window manager to ask (offscreen).

#include "merivo/engine_app.h"

#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QPaintEvent>
#include <QTimer>
#include <QWindow>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_arguments;
std::string g_entryPoint;
int g_framesBeforeShow = -1;

void log(const QByteArray& line) {
    const QByteArray path = qgetenv("MERIVO_PROBE_LOG");
    if (path.isEmpty())
        return;
    QFile file(QString::fromLocal8Bit(path));
    if (file.open(QIODevice::Append))
        file.write(line + '\n');
}

class ProbeRoot final : public QLabel {
public:
    ProbeRoot()
        : QLabel(QStringLiteral("probe")) {}
    int frames = 0;

protected:
    void paintEvent(QPaintEvent* event) override {
        ++frames;
        QLabel::paintEvent(event);
    }
};

// Watches the host's top-level window for the moment it is shown.
class ShowWatcher final : public QObject {
public:
    explicit ShowWatcher(ProbeRoot* root)
        : QObject(root)
        , m_root(root) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched == m_root->window() && g_framesBeforeShow < 0) {
            g_framesBeforeShow = m_root->frames;
            log("shown frames=" + QByteArray::number(m_root->frames));
            if (qEnvironmentVariableIsSet("MERIVO_PROBE_CLOSE"))
                QTimer::singleShot(0, m_root->window(), &QWidget::close);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    ProbeRoot* m_root;
};

void start(const char* entryPoint, int argc, const char** argv) {
    g_entryPoint = entryPoint;
    g_arguments.clear();
    for (int i = 0; i < argc; ++i)
        g_arguments.emplace_back(argv[i]);
    log("entry " + QByteArray(entryPoint) + " argc=" + QByteArray::number(argc));
    for (const std::string& argument : g_arguments)
        log("arg " + QByteArray::fromStdString(argument));

    auto* root = new ProbeRoot;
    merivo::engine::runApp(root);
    if (QWidget* window = root->window(); window != root) {
        log(QByteArray("window visible at start=") + (window->isVisible() ? "1" : "0"));
        window->installEventFilter(new ShowWatcher(root));
    }
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) void merivo_app_main(int argc, const char** argv) {
    start("merivo_app_main", argc, argv);
}

__attribute__((visibility("default"))) void probe_entry(int argc, const char** argv) {
    start("probe_entry", argc, argv);
}

// What the last entry point received, for tests in the same process.
__attribute__((visibility("default"))) const std::vector<std::string>* probe_arguments() {
    return &g_arguments;
}
__attribute__((visibility("default"))) const std::string* probe_entry_point() {
    return &g_entryPoint;
}
}
