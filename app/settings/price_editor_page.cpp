/*
 * Edits one price entry in a form whose state lies in two places: type, currency and the hidden
 * quantity in members, and name, unit and price in their line edits. Choices in the drop-downs
 * change that state and call redraw, which sets selections, visibility and the price label from
 * it. formItem gathers the state into an entry, both for _save and for formState, whose difference
 * from m_opened marks unsaved changes.
 */
#include "price_editor_page.h"

#include "ui/buttons.h"
#include "ui/form_combo_box.h"
#include "ui/form_fields.h"

#include "core/app_language.h"
#include "core/catalogue.h"
#include "core/formatting.h"
#include "core/item_vocabulary.h"
#include "core/json_value.h"
#include "core/number_reading.h"
#include "core/row_ids.h"
#include "ui/icons.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace merivo {

namespace {

// Each item carries its stored value as data and starts with an empty text. retranslate fills in
// the texts by position, so the order of values passed here must match the indexes used there.
QComboBox* comboBox(const QStringList& values) {
    auto* box = new ui::FormComboBox;
    for (const QString& value : values)
        box->addItem(QString(), value);
    return box;
}

} // namespace

// The quantity becomes text here and formItem reads it back with readDecimalOr, as it does the
// typed price. A new entry starts with quantity 1.
PriceEditorPage::PriceEditorPage(std::optional<PriceItem> item, QWidget* parent)
    : ResultPage(parent)
    , m_isNew(!item)
    , m_id(item ? item->id : newRowId())
    , m_quantity(item ? displayDecimal(shortestDecimal(item->quantity)) : QStringLiteral("1"))
    , m_type(item ? item->type : typeMaterial())
    , m_currency(itemCurrencyToEdit(item ? item->currency : currencyEur(), currentAppLanguage)) {
    setObjectName(QStringLiteral("priceEditorPage"));
    buildForm();
    if (item) {
        m_name->setText(item->name);
        m_unit->setText(item->unit);
        m_price->setText(displayDecimal(fixedDecimals(item->price, 2)));
    } else {
        m_unit->setText(unitPiece());
    }
    retranslate();
    // Taken last, so that whatever the constructor set, including the currency returned by
    // itemCurrencyToEdit, belongs to the starting state and does not count as an unsaved change.
    m_opened = formState();
}

void PriceEditorPage::buildForm() {
    m_name = new QLineEdit;
    setFocusProxy(m_name); // typing starts in the name when the screen opens
    m_nameField = new ui::LabelledField(QString(), m_name);
    bodyLayout()->addWidget(m_nameField);

    m_typeBox = comboBox({typeMaterial(), typeLabor()});
    m_typeField = new ui::LabelledField(QString(), m_typeBox);
    // QComboBox emits activated only for the user's choice, so redraw can call setCurrentIndex
    // without coming back here.
    connect(m_typeBox, &QComboBox::activated, this, [this](int index) {
        const QString value = m_typeBox->itemData(index).toString();
        m_type = value.isEmpty() ? typeMaterial() : value;
        redraw();
    });
    bodyLayout()->addWidget(m_typeField);

    m_unitBox = comboBox(listedUnits() << otherUnitChoice());
    m_unitBoxField = new ui::LabelledField(QString(), m_unitBox);
    connect(m_unitBox, &QComboBox::activated, this, &PriceEditorPage::chooseUnit);
    // The free unit directly under its drop-down, and next after it for the keyboard.
    m_unit = new QLineEdit;
    m_otherUnitField = new ui::LabelledField(QString(), m_unit);

    m_currencyBox = comboBox({currencyEur(), currencyBam()});
    m_currencyField = new ui::LabelledField(QString(), m_currencyBox);
    connect(m_currencyBox, &QComboBox::activated, this, [this](int index) {
        const QString value = m_currencyBox->itemData(index).toString();
        m_currency = value.isEmpty() ? currencyEur() : value;
        redraw();
    });
    m_price = new QLineEdit;
    m_price->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_priceField = new ui::LabelledField(QString(), m_price);
    // textChanged also fires when the constructor fills in the price, so m_priceField, which the
    // handler writes to, must exist by then.
    connect(m_price, &QLineEdit::textChanged, this, &PriceEditorPage::showPriceProblem);

    auto* right = new QVBoxLayout;
    right->setSpacing(12);
    right->addWidget(m_currencyField);
    right->addWidget(m_priceField);
    right->addStretch();
    auto* left = new QVBoxLayout;
    left->setSpacing(12);
    left->addWidget(m_unitBoxField);
    left->addWidget(m_otherUnitField);
    left->addStretch();
    auto* columns = new QHBoxLayout;
    columns->setSpacing(16);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    bodyLayout()->addLayout(columns);
    bodyLayout()->addSpacing(24); // the last field stays clear of the bottom bar

    m_saveButton = ui::filledButton(ui::icons::save(), QString());
    connect(m_saveButton, &QPushButton::clicked, this, &PriceEditorPage::_save);
    setBottomBar(ui::bottomBarWith(m_saveButton));
}

void PriceEditorPage::chooseUnit(int index) {
    // The line edit is the one place the unit is kept, even while hidden: a listed choice is
    // written into it, and the "other" choice empties it for typing.
    const QString value = m_unitBox->itemData(index).toString();
    m_unit->setText(value == otherUnitChoice() ? QString() : value);
    redraw();
    // Focus moves only after redraw has settled whether the free field is visible.
    if (value == otherUnitChoice())
        m_unit->setFocus(Qt::OtherFocusReason);
}

void PriceEditorPage::retranslate() {
    setTitle(text::trc(m_isNew ? "newPrice" : "editItem"));
    m_nameField->setLabel(text::trc("priceName"));
    m_typeField->setLabel(text::trc("type"));
    m_typeBox->setItemText(0, text::trc("material"));
    m_typeBox->setItemText(1, text::trc("labor"));
    m_unitBoxField->setLabel(text::trc("unit"));
    m_unitBoxField->setNote(text::trc("unitHint"));
    // The "other" choice was added right after the listed units: with five of them, they take
    // indexes 0 to 4 and it takes 5.
    const qsizetype listed = listedUnits().size();
    for (int i = 0; i < listed; ++i)
        m_unitBox->setItemText(i, displayUnit(m_unitBox->itemData(i).toString()));
    m_unitBox->setItemText(static_cast<int>(listed), text::trc("otherUnit"));
    m_currencyField->setLabel(text::trc("currency"));
    m_currencyBox->setItemText(0, text::trc("eur"));
    m_currencyBox->setItemText(1, text::trc("bam"));
    m_otherUnitField->setLabel(text::trc("otherUnit"));
    m_otherUnitField->setNote(text::trc("unitHint"));
    m_saveButton->setText(text::trc("saveItem"));
    m_saveButton->setAccessibleName(text::trc("saveItem"));
    redraw();
}

void PriceEditorPage::redraw() {
    m_typeBox->setCurrentIndex(m_typeBox->findData(m_type));
    const QString unit = m_unit->text();
    // A unit outside the list gives -1, which leaves the drop-down without a selection.
    m_unitBox->setCurrentIndex(isListedUnit(unit) ? m_unitBox->findData(unit) : -1);
    m_currencyField->setVisible(itemCurrencyChoosable(currentAppLanguage));
    m_currencyBox->setCurrentIndex(m_currencyBox->findData(m_currency));
    m_priceField->setLabel(text::trc("price") +
                           (m_currency == currencyBam() ? QStringLiteral(" (KM)") : QStringLiteral(" (€)")));
    // Typing in the free field does not call redraw, so the field does not vanish midway when the
    // text happens to match a listed unit. The next redraw hides it.
    m_otherUnitField->setVisible(!isListedUnit(unit));
    showPriceProblem();
}

void PriceEditorPage::showPriceProblem() {
    // setNote hides the note when the text is empty, so an empty result also clears an earlier
    // message.
    m_priceField->setNote(typedAmountProblem(m_price->text()));
}

PriceItem PriceEditorPage::formItem() const {
    PriceItem item;
    item.id = m_id;
    item.name = m_name->text().trimmed();
    item.type = m_type;
    const QString unit = m_unit->text().trimmed();
    // Blank input falls back to usable values: no unit becomes unitPiece(), and an unreadable,
    // zero or negative quantity becomes 1.
    item.unit = unit.isEmpty() ? unitPiece() : unit;
    const double quantity = readDecimalOr(m_quantity, 1);
    item.quantity = quantity > 0 ? quantity : 1;
    item.price = readDecimalOr(m_price->text(), 0);
    item.currency = m_currency;
    return item;
}

bool PriceEditorPage::hasUnsavedChanges() const {
    return !isFinished() && formState() != m_opened;
}

QString PriceEditorPage::formState() const {
    // Built on formItem, so edits it evens out, such as spaces around the name, are not changes.
    // With the price text appended, going from "0" to "x" is one, although both give a price of 0.
    return QString::fromUtf8(writeJson(formItem().toJson())) + u'\n' + m_price->text();
}

void PriceEditorPage::_save() {
    // The button and saveChanges both lead here; once the page has finished, a further call must
    // not finish it again.
    if (isFinished())
        return;
    const PriceItem item = formItem();
    if (item.name.isEmpty()) {
        showMessage(text::trc("enterName"));
        m_name->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The sign is ignored, so a large negative price is refused too; a price exactly at the limit
    // passes.
    if (std::fabs(item.price) > largestTypedAmount) {
        showMessage(text::trc("numberTooLarge"));
        m_price->setFocus(Qt::OtherFocusReason);
        return;
    }
    finishSaved(item);
}

} // namespace merivo
