#pragma once

#include "home_screens.h"
#include "state_storage.h"

#include "core/clock.h"
#include "ui/page.h"

#include <QCoroTask>

class QLabel;
class QStackedWidget;

namespace merivo {

namespace ui {
class MenuCard;
class Navigator;
} // namespace ui

// The start screen and the owner of the working state for the whole run: the offers (newest
// first), the price list and the company settings. It loads them once when created and writes all
// three stored values after every change that reaches them.
class HomePage : public ui::Page {
    Q_OBJECT
public:
    HomePage(AppLanguage language, LanguageCallback onLanguageChanged, ui::Navigator& navigator,
             platform::PreferencesStore& store, const Clock& clock, HomeScreens screens, QWidget* parent = nullptr);

    // The root's language changed: the title bar follows it; the working state stays.
    void setLanguage(AppLanguage language);

    bool isLoading() const { return m_loading; }
    const OfferList& offers() const { return m_offers; }
    const CompanySettings& settings() const { return m_settings; }
    const PriceList& prices() const { return m_prices; }

    QCoro::Task<> _newOffer();
    QCoro::Task<> _editOffer(OfferPtr offer);
    QCoro::Task<> _deleteOffer(OfferPtr offer);
    QCoro::Task<> _openArchive();
    QCoro::Task<> _openSettings();
    // Completes when the three values are written (or the write has failed and been reported).
    QCoro::Task<> _saveAll();

protected:
    void retranslate() override;

private:
    QCoro::Task<> _load();
    ui::MenuCard* _menuCard(const QIcon& icon, std::function<void()> action, const QString& subtitle,
                            const QString& title);
    void buildMenu();
    void redraw();

    AppLanguage m_language;
    LanguageCallback m_onLanguageChanged;
    ui::Navigator& m_navigator;
    const Clock& m_clock;
    HomeScreens m_screens;
    StateStorage m_storage;

    OfferList m_offers;
    CompanySettings m_settings;
    PriceList m_prices;
    bool m_loading = true;

    QStackedWidget* m_views = nullptr;
    QToolButton* m_settingsButton = nullptr;
    QLabel* m_bigTitle = nullptr;
    ui::MenuCard* m_newOfferCard = nullptr;
    ui::MenuCard* m_archiveCard = nullptr;
    ui::MenuCard* m_priceListCard = nullptr;
};

// " saved offers" / " items – add your prices" after the counts, spelled by the home screen.
QString offerCountSuffix(AppLanguage language);
QString priceCountSuffix(AppLanguage language);

} // namespace merivo
