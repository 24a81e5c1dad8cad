// The application library's entry point, called by the engine.

#include "merivo_app.h"
#include "ui/app_services.h"
#include "ui/theme.h"

#include "merivo/engine.h"
#include "merivo/engine_app.h"

#include <QApplication>

#include <cstdio>

namespace {

// Stands in when the host registered no store: nothing can be read or written, and the user is
// told so instead of losing work in silence.
class UnavailableStore final : public merivo::platform::StateStore {
public:
    // Loading reports a failure instead of an empty success, so the caller can tell a missing
    // store from one that holds no offers yet.
    merivo::platform::StoreResult<merivo::platform::StoredRecords> load() override {
        return problem(merivo::platform::StoreProblem::Kind::Unreadable);
    }
    merivo::platform::StoreResult<QList<merivo::platform::OfferRow>> loadOfferColumns() override {
        return problem(merivo::platform::StoreProblem::Kind::Unreadable);
    }
    merivo::platform::StoreResult<merivo::platform::StoredRecords> loadOverview() override {
        return problem(merivo::platform::StoreProblem::Kind::Unreadable);
    }
    // The changes are dropped, and the refusal tells the caller that they were not stored.
    merivo::platform::StoreResult<> apply(const merivo::platform::StoreChanges&) override {
        return problem(merivo::platform::StoreProblem::Kind::WriteRefused);
    }
    QString location() const override { return QString(); }

private:
    // The braces build the problem, which each caller's return converts to its own result type.
    static merivo::platform::StoreProblem problem(merivo::platform::StoreProblem::Kind kind) {
        return {kind, QStringLiteral("the preferences store is not available")};
    }
};

} // namespace

// C linkage keeps the name unmangled and default visibility exports it, so the engine can look it
// up in the library; renaming it breaks that.
extern "C" __attribute__((visibility("default"))) void merivo_app_main(int argc, const char** argv) {
    // The application does not read its arguments.
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    // Must come first: the next line dereferences qApp, which is null until an application object
    // exists.
    merivo::engine::ensureInitialized();
    merivo::ui::theme::apply(*qApp);

    // Static because the services hold plain pointers to these two, which must stay valid after
    // this function returns.
    static merivo::SystemClock clock;
    static UnavailableStore unavailableStore;
    merivo::AppServices services;
    services.clock = &clock;
    services.store = merivo::engine::service<merivo::platform::StateStore>();
    services.imagePicker = merivo::engine::service<merivo::platform::ImagePicker>();
    services.paths = merivo::engine::service<merivo::platform::PathService>();
    services.downloads = merivo::engine::service<merivo::platform::DownloadsSaver>();
    services.gallery = merivo::engine::service<merivo::platform::GallerySaver>();
    services.printing = merivo::engine::service<merivo::platform::Printing>();
    services.urlLauncher = merivo::engine::service<merivo::platform::UrlLauncher>();
    services.databaseSettings = merivo::engine::service<merivo::platform::DatabaseSettings>();
    services.mailProgram = merivo::engine::service<merivo::platform::MailProgram>();
    // Only the store gets a substitute. The other services may stay null, and their users must
    // check: the preview's exports, for instance, report an unavailable service as an error.
    if (!services.store) {
        std::fprintf(stderr, "Merivo: no preferences store is registered; nothing will be saved\n");
        services.store = &unavailableStore;
    }
    // The services must be complete by now, since the application receives them in its
    // constructor.
    merivo::engine::runApp(new merivo::MerivoApp(services));
}
