#pragma once

#include "core/app_language.h"
#include "core/company_settings.h"
#include "core/price_item.h"
#include "ui/result_page.h"

#include <QCoroTask>

#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace merivo {

namespace platform {
class DatabaseSettings;
class ImagePicker;
} // namespace platform
namespace ui {
class LabelledField;
class Navigator;
class SectionHeading;
} // namespace ui
namespace settings {
class DatabaseSection;
class LogoPreview;
class PriceSettingsCard;
} // namespace settings

// The user's own data: company texts, the logo, the interface language and the price list. It
// works on copies; only saving hands them back (as a SettingsResult) to the home screen, which
// adopts and stores them. A language picked here applies to the running program at once, saved
// or not.
class SettingsPage : public ui::ResultPage<SettingsResult> {
    Q_OBJECT
public:
    // `imagePicker` may be missing (no file dialogs on this platform): the logo cannot be chosen then.
    SettingsPage(const CompanySettings& settings, const PriceList& prices,
                 std::function<void(AppLanguage)> onLanguageChanged, platform::ImagePicker* imagePicker,
                 ui::Navigator& navigator, QWidget* parent = nullptr);

    // Adds the "Database" section (this computer or the shared server) at the end of the screen.
    void addDatabaseSection(platform::DatabaseSettings& service);
    settings::DatabaseSection* databaseSection() const { return m_databaseSection; }

    // The working copies as they stand.
    const CompanySettings& workingSettings() const { return m_settings; }
    const PriceList& workingPrices() const { return m_prices; }

    QCoro::Task<> _pickCompanyLogo();
    void _removeCompanyLogo();
    QCoro::Task<> _addPrice();
    QCoro::Task<> _editPrice(int index);
    void _deletePrice(int index);
    QCoro::Task<> _openPriceOrder();
    void _save();

    bool hasUnsavedChanges() const override;

protected:
    QCoro::Task<> saveChanges() override {
        _save();
        co_return;
    }
    void retranslate() override;

private:
    // The settings the form holds, as saving would hand them back.
    CompanySettings formSettings() const;
    // The JSON form of the settings and price list that saving now would hand back.
    QByteArray wouldSave() const;
    // One labelled text input holding `text`; several lines when `maxLines` is not 1.
    ui::LabelledField* _field(const QString& text, const char* labelKey, int maxLines = 1);
    void buildCompanySection();
    void buildLogoSection();
    void buildLanguageSection();
    void buildPriceSection();
    void redraw();
    settings::PriceSettingsCard* priceCard(int index) const;
    void addPriceCard(const PriceItem& item);
    void rebuildPriceCards();
    void retranslatePriceCards();
    void chooseLanguage(int index);

    CompanySettings m_settings;
    PriceList m_prices;
    std::function<void(AppLanguage)> m_onLanguageChanged;
    platform::ImagePicker* m_imagePicker;
    ui::Navigator& m_navigator;

    struct TextField {
        const char* labelKey;
        ui::LabelledField* field;
    };
    // name, address, oib, phone, email, note
    std::array<TextField, 6> m_fields{};

    ui::SectionHeading* m_companyHeading = nullptr;
    ui::SectionHeading* m_logoHeading = nullptr;
    QLabel* m_logoHint = nullptr;
    settings::LogoPreview* m_logoPreview = nullptr;
    QPushButton* m_chooseLogoButton = nullptr;
    QToolButton* m_removeLogoButton = nullptr;
    ui::LabelledField* m_languageField = nullptr;
    QComboBox* m_languageBox = nullptr;
    ui::SectionHeading* m_priceHeading = nullptr;
    QToolButton* m_orderButton = nullptr;
    QToolButton* m_addButton = nullptr;
    QLabel* m_dragHint = nullptr;
    QVBoxLayout* m_cards = nullptr;
    QPushButton* m_saveButton = nullptr;
    settings::DatabaseSection* m_databaseSection = nullptr;
    QByteArray m_opened; // what saving would have handed back when the screen opened
    AppLanguage m_openedLanguage = AppLanguage::hr;
};

// The names of the interface languages as the language drop-down shows them, the same in every
// interface language.
QString languageName(AppLanguage language);

} // namespace merivo
