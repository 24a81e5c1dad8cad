/*
 * Runs the form for one offer item, from filling it to handing back a finished OfferItem. The
 * constructor builds the widgets, fills them from the given item or from defaults, and records the
 * result as the state to compare with later. Type and currency live in members, while description,
 * quantity, unit and price live in their text fields; redraw brings the drop-downs and labels in
 * line with both. formItem reads everything back into an item, which serves the check for unsaved
 * changes as well as saving. Saving ends the page only once the name, quantity and size checks
 * pass.
 */
#include "offer_item_editor_page.h"

#include "price_picker_page.h"

#include "core/catalogue.h"
#include "core/formatting.h"
#include "core/item_vocabulary.h"
#include "core/json_value.h"
#include "core/number_reading.h"
#include "ui/buttons.h"
#include "ui/form_fields.h"
#include "ui/icons.h"
#include "ui/navigator.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <cmath>

namespace merivo {

OfferItemEditorPage::OfferItemEditorPage(std::optional<OfferItem> item, const PriceList& prices,
                                         ui::Navigator& navigator, QWidget* parent)
    : ResultPage(parent)
    , m_isNew(!item)
    , m_prices(prices)
    , m_navigator(navigator) {
    setObjectName(QStringLiteral("offerItemEditorPage"));
    buildForm();

    if (item) {
        m_description->setText(item->description);
        // The quantity is shown in its shortest form, the price always with two decimals, so a
        // price of 5 opens with two zeros after the separator.
        m_quantity->setText(displayDecimal(shortestDecimal(item->quantity)));
        m_unit->setText(item->unit);
        m_price->setText(displayDecimal(fixedDecimals(item->unitPrice, 2)));
        m_type = item->type;
        m_currency = itemCurrencyToEdit(item->currency, currentAppLanguage);
    } else {
        m_unit->setText(unitPiece());
        m_type = typeMaterial();
        m_currency = currencyEur();
    }

    connect(m_typeField, &ui::ChoiceField::chosen, this, [this](const QString& value) {
        m_type = value.isEmpty() ? typeMaterial() : value;
        redraw();
    });
    // The text of m_unit is what gets saved, so a pick from the drop-down is written there.
    // Picking the "other" entry empties it for typing, and redraw settles the field's visibility
    // before the focus moves to it.
    connect(m_unitChoice, &ui::ChoiceField::chosen, this, [this](const QString& value) {
        m_unit->setText(value == otherUnitChoice() ? QString() : value);
        redraw();
        if (value == otherUnitChoice())
            m_unit->edit()->setFocus(Qt::OtherFocusReason);
    });
    connect(m_currencyField, &ui::ChoiceField::chosen, this, [this](const QString& value) {
        m_currency = value.isEmpty() ? currencyEur() : value;
        redraw();
    });

    // Needs the widgets and the values above, since it ends in redraw, which reads the unit, type
    // and currency.
    retranslate();
    // Taken last, so the defaults of a new item do not count as changes.
    m_opened = formState();
}

// Labels and choice texts stay empty here; retranslate fills them in, so a change of language
// needs no new widgets.
void OfferItemEditorPage::buildForm() {
    QVBoxLayout* body = bodyLayout();
    m_choose = new QPushButton(ui::icons::list(), QString());
    connect(m_choose, &QPushButton::clicked, this, [this] { _chooseFromPriceList(); });
    body->addWidget(m_choose);

    m_description = new ui::LineField;
    body->addWidget(m_description);

    m_typeField = new ui::ChoiceField;
    m_typeField->addChoice(typeMaterial(), QString());
    m_typeField->addChoice(typeLabor(), QString());
    body->addWidget(m_typeField);

    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    m_quantity = new ui::LineField;
    m_quantity->setDecimal();
    m_unitChoice = new ui::ChoiceField;
    for (const QString& unit : listedUnits())
        m_unitChoice->addChoice(unit, QString());
    m_unitChoice->addChoice(otherUnitChoice(), QString());
    row->addWidget(m_quantity, 1, Qt::AlignTop);
    row->addWidget(m_unitChoice, 1, Qt::AlignTop);
    body->addLayout(row);

    m_unit = new ui::LineField;
    body->addWidget(m_unit);

    m_currencyField = new ui::ChoiceField;
    m_currencyField->addChoice(currencyEur(), QString());
    m_currencyField->addChoice(currencyBam(), QString());
    body->addWidget(m_currencyField);

    m_price = new ui::LineField;
    m_price->setDecimal();
    body->addWidget(m_price);
    // Connected once both fields exist, because showNumberProblems touches both whichever one
    // changed. The constructor's own setText calls already trigger it.
    for (ui::LineField* field : {m_quantity, m_price})
        connect(field->edit(), &QLineEdit::textChanged, this, &OfferItemEditorPage::showNumberProblems);

    m_saveItem = ui::filledButton(ui::icons::save(), QString());
    connect(m_saveItem, &QPushButton::clicked, this, &OfferItemEditorPage::_save);
    setBottomBar(ui::bottomBarWith(m_saveItem));
    auto* saveShortcut = new QShortcut(QKeySequence::Save, this);
    // Limits the shortcut to when the focus is on this page or inside it.
    saveShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(saveShortcut, &QShortcut::activated, this, &OfferItemEditorPage::_save);
}

void OfferItemEditorPage::retranslate() {
    setTitle(text::trc(m_isNew ? "newItem" : "editItem"));
    m_choose->setText(text::trc("priceListChoose"));
    m_description->setLabel(text::trc("itemName"));
    m_typeField->setLabel(text::trc("type"));
    m_typeField->setChoiceText(typeMaterial(), text::trc("material"));
    m_typeField->setChoiceText(typeLabor(), text::trc("labor"));
    m_quantity->setLabel(text::trc("quantity"));
    m_unitChoice->setLabel(text::trc("unit"));
    m_unitChoice->setNote(text::trc("unitHint"));
    for (const QString& unit : listedUnits())
        m_unitChoice->setChoiceText(unit, displayUnit(unit));
    m_unitChoice->setChoiceText(otherUnitChoice(), text::trc("otherUnit"));
    m_unit->setLabel(text::trc("unit"));
    m_unit->setNote(text::trc("unitHint"));
    m_currencyField->setLabel(text::trc("currency"));
    m_currencyField->setChoiceText(currencyEur(), text::trc("eur"));
    m_currencyField->setChoiceText(currencyBam(), text::trc("bam"));
    m_saveItem->setText(text::trc("saveItem"));
    redraw();
}

// The drop-down follows the unit text: a listed unit is selected and hides the free field, while
// another one clears the selection and shows it. Typing in the free field does not call this, so
// the field stays put even while its text passes through a listed unit.
void OfferItemEditorPage::redraw() {
    const QString unit = m_unit->text();
    const bool listed = isListedUnit(unit);
    m_unitChoice->setValue(listed ? unit : QString());
    m_unit->setVisible(!listed);
    m_typeField->setValue(m_type);
    // Hiding the field leaves m_currency as it is, and that value is still saved.
    m_currencyField->setVisible(itemCurrencyChoosable(currentAppLanguage));
    m_currencyField->setValue(m_currency);
    QString priceLabel = text::trc("unitPrice");
    // Starts from the translated label on each call, so suffixes never pile up: "Price (€)"
    // becomes "Price (KM)".
    if (m_currency == currencyBam()) {
        priceLabel.remove(QStringLiteral(" (€)"));
        priceLabel.append(QStringLiteral(" (KM)"));
    }
    m_price->setLabel(priceLabel);
    showNumberProblems();
}

void OfferItemEditorPage::showNumberProblems() {
    for (ui::LineField* field : {m_quantity, m_price})
        field->setNote(typedAmountProblem(field->text()));
}

QCoro::Task<> OfferItemEditorPage::_chooseFromPriceList() {
    // The page may be destroyed while the picker is open; the guard is checked after the wait,
    // before any member is used.
    QPointer<OfferItemEditorPage> self(this);
    const std::optional<PriceItem> entry = co_await m_navigator.push<PriceItem>(new PricePickerPage(m_prices));
    if (!self || !entry)
        co_return;
    m_description->setText(entry->name);
    m_type = entry->type;
    m_unit->setText(entry->unit);
    // Unlike the price below, the quantity is replaced whatever the entry holds.
    m_quantity->setText(displayDecimal(fixedDecimals(entry->quantity, 2)));
    m_currency = entry->currency;
    // A price of 0 in the list means "no fixed price": what the user typed stays.
    if (entry->price > 0)
        m_price->setText(displayDecimal(fixedDecimals(entry->price, 2)));
    redraw();
}

// Never fails: a number that cannot be read becomes 0 and a blank unit becomes the piece unit.
// Rejecting bad input is left to _save.
OfferItem OfferItemEditorPage::formItem() const {
    OfferItem item;
    item.description = m_description->text().trimmed();
    item.type = m_type;
    item.quantity = readDecimalOr(m_quantity->text(), 0);
    item.unit = m_unit->text().trimmed();
    if (item.unit.isEmpty())
        item.unit = unitPiece();
    item.unitPrice = readDecimalOr(m_price->text(), 0);
    item.currency = m_currency;
    return item;
}

bool OfferItemEditorPage::hasUnsavedChanges() const {
    return !isFinished() && formState() != m_opened;
}

// With "abc" or an empty quantity the item holds 0 both times; only the raw text tells them apart.
// It also means that the same number typed in another way counts as a change.
QString OfferItemEditorPage::formState() const {
    return QString::fromUtf8(writeJson(formItem().toJson())) + u'\n' + m_quantity->text() + u'\n' + m_price->text();
}

void OfferItemEditorPage::_save() {
    // The button, the shortcut and saveChanges all lead here, so a second trigger after finishing
    // does nothing.
    if (isFinished())
        return;
    const OfferItem item = formItem();
    if (item.description.isEmpty()) {
        showMessage(text::trc("enterName"));
        return;
    }
    // Written as a negation so that NaN fails too; a quantity that could not be read arrives as 0
    // and stops here.
    if (!(item.quantity > 0)) {
        showMessage(text::trc("enterQuantity"));
        return;
    }
    // The quantity is known to be positive by now, but a price may be negative, so its size is
    // compared without the sign.
    if (item.quantity > largestTypedAmount || std::fabs(item.unitPrice) > largestTypedAmount) {
        showMessage(text::trc("numberTooLarge"));
        return;
    }
    finishSaved(item);
}

} // namespace merivo
