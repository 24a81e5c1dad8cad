/*
 * Builds the settings form and keeps its widgets in step with the working copies in m_settings and
 * m_prices. The constructor lays out the sections from top to bottom, creates the price cards,
 * then has retranslate() write the labels and redraw() show the logo and language. Company texts
 * live in their input fields until saving, while logo, language and prices are kept in the
 * members. A card stores no index: its position in m_cards is its entry's position in m_prices, so
 * the two must change together.
 */
#include "settings_page.h"

#include "database_section.h"
#include "logo_preview.h"
#include "price_settings_card.h"
#include "ui/buttons.h"
#include "ui/form_combo_box.h"
#include "ui/form_fields.h"
#include "working_copies.h"

#include "core/catalogue.h"
#include "ui/icons.h"
#include "ui/section_heading.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace merivo {

// There is no default case, so a compiler can point out an enumerator added without a name. A
// value outside the enum gives an empty string.
QString languageName(AppLanguage language) {
    switch (language) {
    case AppLanguage::hr:
        return QStringLiteral("Hrvatski");
    case AppLanguage::en:
        return QStringLiteral("English");
    case AppLanguage::de:
        return QStringLiteral("Deutsch");
    case AppLanguage::it:
        return QStringLiteral("Italiano");
    case AppLanguage::sl:
        return QStringLiteral("Slovenščina");
    }
    return {};
}

namespace {

QLabel* hintLabel() {
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("hint"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QToolButton* iconButton(const QIcon& icon) {
    auto* button = new QToolButton;
    button->setIcon(icon);
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(true);
    return button;
}

// The icon buttons show no text, so the tooltip and the name for screen readers are the only label
// they have.
void setTooltipName(QAbstractButton* button, const QString& text) {
    button->setToolTip(text);
    button->setAccessibleName(text);
}

} // namespace

SettingsPage::SettingsPage(const CompanySettings& settings, const PriceList& prices,
                           std::function<void(AppLanguage)> onLanguageChanged, platform::ImagePicker* imagePicker,
                           ui::Navigator& navigator, QWidget* parent)
    : ResultPage(parent)
    , m_settings(copyOf(settings))
    , m_prices(settings::copiesOf(prices))
    , m_onLanguageChanged(std::move(onLanguageChanged))
    , m_imagePicker(imagePicker)
    , m_navigator(navigator) {
    setObjectName(QStringLiteral("settingsPage"));
    buildCompanySection();
    buildLogoSection();
    buildLanguageSection();
    buildPriceSection();
    bodyLayout()->addSpacing(32); // the last card stays clear of the bottom bar

    m_saveButton = ui::filledButton(ui::icons::save(), QString());
    connect(m_saveButton, &QPushButton::clicked, this, &SettingsPage::_save);
    setBottomBar(ui::bottomBarWith(m_saveButton));

    // The cards come before retranslate(), which calls setItem() on one card per price and would
    // dereference null if they did not exist yet.
    rebuildPriceCards();
    retranslate();
    // wouldSave() puts m_openedLanguage in place of the current language, so it has to be set
    // before the snapshot is taken. Otherwise a form opened in a language other than the default
    // hr would count as changed straight away.
    m_openedLanguage = m_settings.language;
    m_opened = wouldSave();
}

// A second call changes nothing. The spacing added by the constructor must still be the last item
// of the body: with 16 items, say, it sits at index 15, the section takes that index and the
// spacing moves on to 16.
void SettingsPage::addDatabaseSection(platform::DatabaseSettings& service) {
    if (m_databaseSection != nullptr)
        return;
    m_databaseSection = new settings::DatabaseSection(service, [this](const QString& text) { showMessage(text); });
    // Before the room kept clear of the bottom bar.
    bodyLayout()->insertWidget(bodyLayout()->count() - 1, m_databaseSection);
}

// `maxLines` sets the height of the box, not a limit on the text: a longer note scrolls.
ui::LabelledField* SettingsPage::_field(const QString& text, const char* labelKey, int maxLines) {
    QWidget* input = nullptr;
    if (maxLines == 1) {
        auto* line = new QLineEdit(text);
        line->setInputMethodHints(Qt::ImhNone);
        input = line;
    } else {
        auto* lines = new QPlainTextEdit(text);
        // Tab moves on to the next field, as it does in the single-line inputs, instead of typing
        // a tab into the note.
        lines->setTabChangesFocus(true);
        lines->setInputMethodHints(Qt::ImhMultiLine);
        // The height is the text lines plus a fixed allowance and the frame: with a line spacing
        // of 17, 3 lines and a frame width of 1 it is 51 + 16 + 2 + 4 = 73 pixels.
        const int lineHeight = lines->fontMetrics().lineSpacing();
        lines->setFixedHeight(lineHeight * maxLines + 2 * 8 + 2 * lines->frameWidth() + 4);
        // A text box grows by its nature; kept from doing so, the room of a tall window goes below
        // the form instead of between the note's label and its box.
        lines->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        input = lines;
    }
    return new ui::LabelledField(text::trc(labelKey), input);
}

void SettingsPage::buildCompanySection() {
    m_companyHeading = new ui::SectionHeading(QString());
    bodyLayout()->addWidget(m_companyHeading);
    // formSettings() reads these by position, so adding or moving an entry means changing the
    // indexes there too. The keys are kept as bare pointers, which works because string literals
    // last for the whole run.
    m_fields = {TextField{"companyName", _field(m_settings.name, "companyName")},
                TextField{"address", _field(m_settings.address, "address")},
                TextField{"oibLabel", _field(m_settings.oib, "oibLabel")},
                TextField{"phone", _field(m_settings.phone, "phone")},
                TextField{"email", _field(m_settings.email, "email")},
                TextField{"note", _field(m_settings.note, "note", 3)}};
    for (const TextField& field : m_fields)
        bodyLayout()->addWidget(field.field);
}

void SettingsPage::buildLogoSection() {
    m_logoHeading = new ui::SectionHeading(QString());
    bodyLayout()->addWidget(m_logoHeading);
    m_logoHint = hintLabel();
    bodyLayout()->addWidget(m_logoHint);
    m_logoPreview = new settings::LogoPreview;
    bodyLayout()->addWidget(m_logoPreview);

    auto* row = new QHBoxLayout;
    m_chooseLogoButton = new QPushButton(ui::icons::image(), QString());
    m_chooseLogoButton->setMinimumHeight(44);
    m_chooseLogoButton->setEnabled(m_imagePicker != nullptr);
    // The returned task is not kept: a QCoro::Task starts running at once and carries on after its
    // handle is gone. The order and add buttons below rely on the same.
    connect(m_chooseLogoButton, &QPushButton::clicked, this, [this] { _pickCompanyLogo(); });
    row->addWidget(m_chooseLogoButton, 1);
    m_removeLogoButton = iconButton(ui::icons::remove());
    connect(m_removeLogoButton, &QToolButton::clicked, this, &SettingsPage::_removeCompanyLogo);
    row->addWidget(m_removeLogoButton);
    bodyLayout()->addLayout(row);
}

void SettingsPage::buildLanguageSection() {
    m_languageBox = new ui::FormComboBox;
    // Items follow the order of allAppLanguages because chooseLanguage() uses the chosen row as an
    // index into it.
    for (AppLanguage language : allAppLanguages)
        m_languageBox->addItem(languageName(language));
    m_languageBox->setCurrentIndex(languageIndex(m_settings.language));
    // QComboBox sends activated only for a choice made by the user, so the setCurrentIndex() in
    // redraw() does not come back as a new choice.
    connect(m_languageBox, &QComboBox::activated, this, &SettingsPage::chooseLanguage);
    m_languageField = new ui::LabelledField(QString(), m_languageBox);
    bodyLayout()->addWidget(m_languageField);
}

void SettingsPage::buildPriceSection() {
    auto* row = new QHBoxLayout;
    m_priceHeading = new ui::SectionHeading(QString());
    row->addWidget(m_priceHeading, 1);
    m_orderButton = iconButton(ui::icons::dragHandle());
    connect(m_orderButton, &QToolButton::clicked, this, [this] { _openPriceOrder(); });
    row->addWidget(m_orderButton);
    m_addButton = iconButton(ui::icons::add());
    connect(m_addButton, &QToolButton::clicked, this, [this] { _addPrice(); });
    row->addWidget(m_addButton);
    bodyLayout()->addLayout(row);

    m_dragHint = hintLabel();
    m_dragHint->setStyleSheet(QStringLiteral("font-size: 12px;"));
    bodyLayout()->addWidget(m_dragHint);

    m_cards = new QVBoxLayout;
    m_cards->setSpacing(8);
    bodyLayout()->addLayout(m_cards);
}

void SettingsPage::retranslate() {
    setTitle(text::trc("settingsTitle"));
    m_companyHeading->setHeading(text::trc("companyData"));
    for (const TextField& field : m_fields)
        field.field->setLabel(text::trc(field.labelKey));
    m_logoHeading->setHeading(text::trc("companyLogo"));
    m_logoHint->setText(text::trc("logoHint"));
    m_chooseLogoButton->setText(text::trc("chooseLogo"));
    m_chooseLogoButton->setAccessibleName(text::trc("chooseLogo"));
    setTooltipName(m_removeLogoButton, text::trc("removeLogo"));
    m_languageField->setLabel(text::trc("language"));
    m_priceHeading->setHeading(text::trc("priceList"));
    setTooltipName(m_orderButton, text::trc("priceOrder"));
    setTooltipName(m_addButton, text::trc("newPrice"));
    m_dragHint->setText(text::trc("dragHint"));
    m_saveButton->setText(text::trc("saveSettings"));
    m_saveButton->setAccessibleName(text::trc("saveSettings"));
    retranslatePriceCards();
    if (m_databaseSection != nullptr)
        m_databaseSection->retranslate();
    redraw();
}

void SettingsPage::redraw() {
    const QString logoData = m_settings.logoData.trimmed();
    m_logoPreview->setVisible(!logoData.isEmpty());
    m_logoPreview->setLogoData(logoData);
    // The path counts too: a logo known only by logoPath has no preview here but can still be
    // removed.
    m_removeLogoButton->setVisible(!logoData.isEmpty() || !m_settings.logoPath.trimmed().isEmpty());
    m_languageBox->setCurrentIndex(languageIndex(m_settings.language));
}

// The cards follow the list one change at a time (a card added, replaced or removed), so that a long
// price list stays quick to work with; only a new order builds them all again.
settings::PriceSettingsCard* SettingsPage::priceCard(int index) const {
    // itemAt() gives null for an index out of range. The cast below is unchecked, so nothing but
    // price cards may be put into m_cards.
    QLayoutItem* item = m_cards->itemAt(index);
    return item ? static_cast<settings::PriceSettingsCard*>(item->widget()) : nullptr;
}

// Appends at the end, so the entry must hold the matching position in m_prices. The handlers look
// up the card's position when the signal arrives: once card 0 is deleted, the card that was at 2
// is at 1, and a remembered 2 would reach the wrong entry.
void SettingsPage::addPriceCard(const PriceItem& item) {
    auto* card = new settings::PriceSettingsCard(item);
    connect(card, &settings::PriceSettingsCard::editRequested, this,
            [this, card] { _editPrice(m_cards->indexOf(card)); });
    connect(card, &settings::PriceSettingsCard::deleteRequested, this,
            [this, card] { _deletePrice(m_cards->indexOf(card)); });
    m_cards->addWidget(card);
}

void SettingsPage::rebuildPriceCards() {
    // takeAt() hands over ownership of the layout item, so the item and its card are both deleted
    // here. It gives null once the layout is empty, which ends the loop.
    while (QLayoutItem* item = m_cards->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const PriceItem& item : m_prices)
        addPriceCard(item);
}

void SettingsPage::retranslatePriceCards() {
    // Relies on one card per entry in the same order, since the result of priceCard() is used
    // without a null check.
    for (int index = 0; index < m_prices.size(); ++index)
        priceCard(index)->setItem(m_prices.at(index));
}

} // namespace merivo
