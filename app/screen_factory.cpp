/*
 * Fills a HomeScreens with functions that create the settings, editor and archive pages; no page
 * is built until its function is called. The lambdas copy what they need from the services but
 * hold the navigator by reference, so the navigator must outlive them. Pages come back as plain
 * pointers, created without a parent being passed here.
 */
#include "screen_factory.h"

#include "document/preview_page.h"
#include "offers/archive_page.h"
#include "offers/offer_editor_page.h"
#include "settings/settings_page.h"

namespace merivo {

HomeScreens makeHomeScreens(const AppServices& services, ui::Navigator& navigator) {
    Q_UNUSED(services);
    Q_UNUSED(navigator);
    HomeScreens screens;
    // Only the two services this page uses are copied, so the lambda does not depend on the
    // lifetime of the services argument.
    screens.settings = [imagePicker = services.imagePicker, databaseSettings = services.databaseSettings,
                        &navigator](const CompanySettings& settings, const PriceList& prices,
                                    LanguageCallback onLanguageChanged) -> ui::ResultPage<SettingsResult>* {
        auto* page = new SettingsPage(settings, prices, std::move(onLanguageChanged), imagePicker, navigator);
        // Without a database settings service the page simply has no database section.
        if (databaseSettings != nullptr)
            page->addDatabaseSection(*databaseSettings);
        return page;
    };
    // The editor opens the preview on its own working offer, which outlives the preview.
    PreviewFactory preview = [services](Offer& workingOffer, const CompanySettings& settings) -> ui::Page* {
        return new PreviewPage(workingOffer, settings, services);
    };
    // The preview factory is captured by value, because the local variable is gone once this
    // function returns.
    screens.offerEditor = [services, &navigator, preview](const Offer& offer, const PriceList& prices,
                                                          const CompanySettings& settings,
                                                          const EditorHooks& hooks) -> ui::ResultPage<Offer>* {
        const OfferEditorServices editorServices{services.imagePicker, services.paths, services.clock};
        auto* editor = new OfferEditorPage(offer, prices, settings, editorServices, navigator, preview);
        editor->setHooks(hooks);
        return editor;
    };
    screens.archive = [](Workspace& workspace, ArchiveCallbacks callbacks) -> ui::Page* {
        return new ArchivePage(workspace, std::move(callbacks));
    };
    return screens;
}

} // namespace merivo
