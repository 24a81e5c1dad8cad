#include "screen_factory.h"

#include "settings/settings_page.h"

namespace merivo {

HomeScreens makeHomeScreens(const AppServices& services, ui::Navigator& navigator) {
    Q_UNUSED(services);
    Q_UNUSED(navigator);
    HomeScreens screens;
    screens.settings = [imagePicker = services.imagePicker,
                        &navigator](const CompanySettings& settings, const PriceList& prices,
                                    LanguageCallback onLanguageChanged) -> ui::Page* {
        return new SettingsPage(settings, prices, std::move(onLanguageChanged), imagePicker, navigator);
    };
    return screens;
}

} // namespace merivo
