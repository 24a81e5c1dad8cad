#pragma once

#include "core/app_language.h"
#include "core/company_settings.h"
#include "core/offer.h"
#include "core/price_item.h"

#include <QCoroTask>

#include <functional>

namespace merivo {

namespace ui {
class Page;
}

using OfferCallback = std::function<QCoro::Task<>(OfferPtr)>;
using LanguageCallback = std::function<void(AppLanguage)>;

// The screens the home screen opens, made on demand. The application wires the real screens;
// tests wire stand-ins. A factory left empty means that screen is not available.
struct HomeScreens {
    // Returns an Offer when the user saves, nothing on back.
    std::function<ui::Page*(const Offer& offer, const PriceList& prices, const CompanySettings& settings)> offerEditor;
    // Shows the home screen's own list and changes it only through the two callbacks.
    std::function<ui::Page*(OfferList& offers, OfferCallback onEdit, OfferCallback onDelete)> archive;
    // Returns a SettingsResult when the user saves, nothing on back.
    std::function<ui::Page*(const CompanySettings& settings, const PriceList& prices,
                            LanguageCallback onLanguageChanged)>
        settings;
};

} // namespace merivo
