// What the settings screen does: the logo, the price list and saving.
#include "settings_page.h"

#include "logo_file.h"
#include "price_editor_page.h"
#include "price_order_page.h"
#include "price_settings_card.h"
#include "ui/form_fields.h"

#include "core/catalogue.h"
#include "core/errors.h"
#include "core/json_value.h"
#include "platform/image_picker.h"
#include "platform/service_error.h"
#include "ui/navigator.h"
#include "ui/service_error_text.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace merivo {

namespace {

// An input of any other class reads as empty text and would be saved as such, so a new kind of
// input needs its own branch here.
QString textOf(const ui::LabelledField* field) {
    if (auto* line = qobject_cast<QLineEdit*>(field->control()))
        return line->text();
    if (auto* lines = qobject_cast<QPlainTextEdit*>(field->control()))
        return lines->toPlainText();
    return {};
}

} // namespace

void SettingsPage::chooseLanguage(int index) {
    if (index < 0 || index >= static_cast<int>(allAppLanguages.size()))
        return;
    const AppLanguage language = allAppLanguages[static_cast<std::size_t>(index)];
    // Set before the callback: if that retranslates this screen, redraw() takes the language from
    // m_settings and would otherwise put the drop-down back to the old one.
    m_settings.language = language;
    redraw();
    // The whole running program follows at once, this screen included.
    if (m_onLanguageChanged)
        m_onLanguageChanged(language);
}

QCoro::Task<> SettingsPage::_pickCompanyLogo() {
    if (!m_imagePicker)
        co_return;
    // The screen may be destroyed while the picker is open. After the co_await, `self` tells
    // whether it still exists, and no member may be touched before that test.
    QPointer<SettingsPage> self(this);
    QString failure;
    const platform::ImagePickRequest request{
        .multiple = false, .maxWidth = 1600, .quality = 95, .filterName = text::trc("imagesFilter")};
    // Each handler only stores its text, so that one place below tests `self` and shows the
    // message. The std::exception handler stays last, as it would also take any of the other types
    // derived from it.
    try {
        const QStringList files = co_await m_imagePicker->pickImages(request);
        if (!self || files.isEmpty())
            co_return;
        // Read into a local first: if this throws, the previous logo data and path are still in
        // place.
        const QString logoData = settings::readLogoFile(files.first());
        m_settings.logoData = logoData;
        m_settings.logoPath.clear();
        redraw();
        showMessage(settings::logoLoadedMessage());
        co_return;
    } catch (const Error& error) {
        failure = error.description();
    } catch (const platform::ServiceError& error) {
        failure = ui::serviceErrorText(error);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    // A screen closed meanwhile shows nothing.
    if (self)
        showMessage(settings::logoErrorPrefix() + failure);
}

void SettingsPage::_removeCompanyLogo() {
    // Both are cleared because redraw() keeps the remove button visible while either one is left.
    m_settings.logoPath.clear();
    m_settings.logoData.clear();
    redraw();
    m_chooseLogoButton->setFocus(Qt::OtherFocusReason); // the remove button is gone
}

QCoro::Task<> SettingsPage::_addPrice() {
    QPointer<SettingsPage> self(this);
    const std::optional<PriceItem> item = co_await m_navigator.push<PriceItem>(new PriceEditorPage(std::nullopt));
    if (!self || !item)
        co_return;
    // The list and the cards both grow at the end, which keeps their positions equal.
    m_prices.append(*item);
    addPriceCard(m_prices.last());
}

QCoro::Task<> SettingsPage::_editPrice(int index) {
    if (index < 0 || index >= m_prices.size())
        co_return;
    QPointer<SettingsPage> self(this);
    const std::optional<PriceItem> item = co_await m_navigator.push<PriceItem>(new PriceEditorPage(m_prices.at(index)));
    // The list cannot change while the editor covers this screen, but stay safe if it did.
    if (!self || !item || index >= m_prices.size())
        co_return;
    m_prices[index] = *item;
    priceCard(index)->setItem(*item);
}

void SettingsPage::_deletePrice(int index) {
    if (index < 0 || index >= m_prices.size())
        return;
    m_prices.removeAt(index);
    // Qt takes a deleted widget out of its layout, so the later cards move up by one and match
    // m_prices again before priceCard(next) is called.
    delete priceCard(index);
    // Keep the keyboard in the list: on the entry that took this one's place, or the add button.
    const int next = std::min(index, static_cast<int>(m_prices.size()) - 1);
    // With three entries, deleting index 2 leaves two, so next is min(2, 1) = 1. Deleting the only
    // entry gives min(0, -1) = -1, and the add button gets the focus.
    if (next >= 0)
        priceCard(next)->menuButton()->setFocus();
    else
        m_addButton->setFocus();
}

QCoro::Task<> SettingsPage::_openPriceOrder() {
    QPointer<SettingsPage> self(this);
    const std::optional<PriceList> ordered = co_await m_navigator.push<PriceList>(new PriceOrderPage(m_prices));
    if (!self || !ordered)
        co_return;
    // Any position may have changed, so the cards are built anew. Leaving the order screen without
    // saving returns above and keeps both list and cards.
    m_prices = *ordered;
    rebuildPriceCards();
}

// Starts from a default CompanySettings, so a member that is not filled in here would be lost on
// saving. The indexes follow the order set in buildCompanySection(); the logo and language have no
// text input and come from m_settings.
CompanySettings SettingsPage::formSettings() const {
    CompanySettings saved;
    saved.name = textOf(m_fields[0].field).trimmed();
    saved.address = textOf(m_fields[1].field).trimmed();
    saved.oib = textOf(m_fields[2].field).trimmed();
    saved.phone = textOf(m_fields[3].field).trimmed();
    saved.email = textOf(m_fields[4].field).trimmed();
    saved.note = textOf(m_fields[5].field).trimmed();
    saved.logoPath = m_settings.logoPath;
    saved.logoData = m_settings.logoData;
    saved.language = m_settings.language;
    return saved;
}

QByteArray SettingsPage::wouldSave() const {
    CompanySettings settings = formSettings();
    // A language picked here is in force at once and, left unsaved, lasts for this run: it is no
    // change to ask about.
    settings.language = m_openedLanguage;
    // Entries are added in list order, so a new order alone counts as a change. An edit that the
    // user reverses by hand compares equal again, and so does added space around a text, which
    // formSettings() trims.
    QByteArray form = writeJson(settings.toJson());
    for (const PriceItem& item : m_prices)
        form += '\n' + writeJson(item.toJson());
    return form;
}

bool SettingsPage::hasUnsavedChanges() const {
    return !isFinished() && wouldSave() != m_opened;
}

void SettingsPage::_save() {
    // A further call after the page has finished is ignored, so the result is not handed back
    // twice.
    if (isFinished())
        return;
    m_settings = formSettings();
    finishSaved(SettingsResult{m_settings, m_prices});
}

} // namespace merivo
