// The application library's entry point, called by the engine.

#include "app_services.h"
#include "merivo_app.h"
#include "ui/theme.h"

#include "merivo/engine.h"
#include "merivo/engine_app.h"

#include <QApplication>

#include <cstdio>

namespace {

// Stands in when the host registered no store: nothing can be read or written, and the user is
// told so instead of losing work in silence.
class UnavailableStore final : public merivo::platform::PreferencesStore {
public:
    std::optional<QString> read(const QString&) override { fail(); }
    void writeAll(const QList<QPair<QString, QByteArray>>&) override { fail(); }
    void setAside(const QString&, const QString&, const QString&) override { fail(); }

private:
    [[noreturn]] static void fail() {
        throw merivo::platform::StoreError(QStringLiteral("the preferences store is not available"));
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) void merivo_app_main(int argc, const char** argv) {
    // The application does not read its arguments.
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    merivo::engine::ensureInitialized();
    merivo::ui::theme::apply(*qApp);

    static merivo::SystemClock clock;
    static UnavailableStore unavailableStore;
    merivo::AppServices services;
    services.clock = &clock;
    services.preferences = merivo::engine::service<merivo::platform::PreferencesStore>();
    services.imagePicker = merivo::engine::service<merivo::platform::ImagePicker>();
    services.paths = merivo::engine::service<merivo::platform::PathService>();
    services.downloads = merivo::engine::service<merivo::platform::DownloadsSaver>();
    services.gallery = merivo::engine::service<merivo::platform::GallerySaver>();
    services.printing = merivo::engine::service<merivo::platform::Printing>();
    services.urlLauncher = merivo::engine::service<merivo::platform::UrlLauncher>();
    services.databaseSettings = merivo::engine::service<merivo::platform::DatabaseSettings>();
    if (!services.preferences) {
        std::fprintf(stderr, "Merivo: no preferences store is registered; nothing will be saved\n");
        services.preferences = &unavailableStore;
    }
    merivo::engine::runApp(new merivo::MerivoApp(services));
}
