/*
 * Runs the form on which one offer is composed, working on a private copy held in m_offer.
 * Currency, VAT switch, status and both rates go into that copy as the user changes them, so the
 * totals card can read it directly; the other text fields and the photo list reach it when _sync()
 * runs, ahead of a save, duplicate or preview. Unsaved changes are found by comparing the JSON a
 * save would hand back now with the JSON taken at the end of the constructor. Saving and
 * previewing are coroutines, so after waiting they check that the page still exists.
 */
#include "offer_editor_page.h"

#include "offer_item_card.h"
#include "photo_grid.h"
#include "totals_card.h"

#include "archive_model.h"

#include "core/catalogue.h"
#include "core/formatting.h"
#include "core/item_vocabulary.h"
#include "core/json_value.h"
#include "core/number_reading.h"
#include "ui/buttons.h"
#include "ui/form_fields.h"
#include "ui/icons.h"
#include "ui/navigator.h"
#include "ui/section_heading.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace merivo {

namespace {

// An unreadable rate counts as no discount, and as the usual VAT of 25 % — while typing as well
// as when saved, so the totals on screen are the ones the offer keeps.
constexpr double discountWhenUnreadable = 0;
constexpr double vatWhenUnreadable = 25;

} // namespace

// m_offer is declared ahead of m_previousWorks, m_currency and m_vatOn in the class, and members
// are initialised in declaration order, so these three read from a finished copy. Moving m_offer
// below them would make them read an object that is not built yet.
OfferEditorPage::OfferEditorPage(const Offer& offer, const PriceList& prices, const CompanySettings& settings,
                                 OfferEditorServices services, ui::Navigator& navigator, PreviewFactory preview,
                                 QWidget* parent)
    : ResultPage(parent)
    , m_offer(offer.copy())
    , m_previousWorks(m_offer.previousWorks)
    , m_currency(m_offer.currency)
    , m_vatOn(m_offer.vatEnabled)
    , m_prices(prices)
    , m_settings(settings)
    , m_services(services)
    , m_navigator(navigator)
    , m_previewFactory(std::move(preview))
    , m_photos(services.paths, services.clock) {
    setObjectName(QStringLiteral("offerEditorPage"));
    // Has to exist before buildForm(), which hands the photo grid a reference to it.
    m_thumbnails = new ThumbnailCache(this);
    m_previewAction = addTitleAction(ui::icons::eye(), QString(), [this] { _preview(); });
    m_saveAction = addTitleAction(ui::icons::save(), QString(), [this] { _save(); });

    buildForm();

    // Initial values: plain texts as stored, the discount empty when 0, the VAT rate always.
    m_number->setText(m_offer.number);
    m_date->setText(m_offer.date);
    m_time->setText(m_offer.time);
    m_place->setText(m_offer.place);
    m_type->setText(m_offer.type);
    m_client->setText(m_offer.client);
    m_clientOib->setText(m_offer.clientOib);
    m_clientAddress->setText(m_offer.clientAddress);
    m_clientPhone->setText(m_offer.clientPhone);
    m_clientEmail->setText(m_offer.clientEmail);
    m_object->setText(m_offer.object);
    m_note->setText(m_offer.note);
    // An empty text is read back with a fallback of 0, so a discount of 0 shown as nothing still
    // saves as 0.
    m_discountPercent->setText(m_offer.discountPercent == 0 ? QString()
                                                            : displayDecimal(shortNumber(m_offer.discountPercent)));
    // A rate of 0 has to be written out, since an empty field would stand for 25 %.
    m_vatPercent->setText(displayDecimal(shortNumber(m_offer.vatPercent)));
    m_currencyField->setValue(m_currency);
    m_vatSwitch->setChecked(m_vatOn);
    showStatus();

    // Connected after the initial values, so only the user's changes count.
    connect(m_currencyField, &ui::ChoiceField::chosen, this, [this](const QString& value) {
        // The offer takes the choice at once, so that the items and the totals show the amounts in
        // the currency the drop-down shows (never converted).
        m_currency = value.isEmpty() ? currencyEur() : value;
        // Both holders change together: syncInto() writes m_currency over the offer's value, so a
        // change to m_offer alone would be lost on saving.
        m_offer.currency = m_currency;
        showItems();
    });
    // syncInto() does not copy the status, so the choice must be stored here.
    connect(m_statusField, &ui::ChoiceField::chosen, this,
            [this](const QString& value) { m_offer.status = statusFromCode(value); });
    connect(m_vatSwitch, &QCheckBox::toggled, this, [this](bool on) {
        m_vatOn = on;
        m_offer.vatEnabled = on;
        showVatRate();
        showTotals();
    });
    // The number, the notes and the totals follow each keystroke, but the text itself is not
    // written back, so a half-typed rate stays as the user left it.
    connect(m_vatPercent->edit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        m_offer.vatPercent = percentFromText(text, vatWhenUnreadable);
        showRateProblems();
        showTotals();
    });
    connect(m_discountPercent->edit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        m_offer.discountPercent = percentFromText(text, discountWhenUnreadable);
        showRateProblems();
        showTotals();
    });
    // The index is the item's position in m_offer.items as last passed to setItems().
    connect(m_items, &OfferItemCardList::editRequested, this, [this](int index) { _addOrEditItem(index); });
    connect(m_items, &OfferItemCardList::deleteRequested, this, [this](int index) { _deleteItem(index); });
    connect(m_photoGrid, &PhotoGrid::removeRequested, this, [this](int index) { _removePreviousWork(index); });

    // Labels, button texts and choice names are still empty after buildForm(); this call fills
    // them in.
    retranslate();
    showItems();
    showVatRate();
    showPhotos();
    // What saving right now would hand back: leaving without changes asks nothing.
    m_opened = wouldSave();
}

OfferEditorPage::~OfferEditorPage() = default;

// Appends to the body, so the order of these calls and of _title() in buildForm() is the order on
// the screen.
ui::LineField* OfferEditorPage::addLineField() {
    auto* field = new ui::LineField;
    bodyLayout()->addWidget(field);
    return field;
}

ui::SectionHeading* OfferEditorPage::_title(const QString& text) {
    auto* heading = new ui::SectionHeading(text);
    bodyLayout()->addWidget(heading);
    return heading;
}

// Unlike addLineField(), this leaves placing the field to the caller, because date and time share
// one row.
ui::ReadOnlyField* OfferEditorPage::_readOnly(const QString& label, const QString& text) {
    auto* field = new ui::ReadOnlyField;
    field->setLabel(label);
    field->setText(text);
    return field;
}

// Creates the widgets with empty wording, which retranslate() supplies, and connects only the
// buttons. The signals of the value fields are connected in the constructor, once the stored
// values are in.
void OfferEditorPage::buildForm() {
    QVBoxLayout* body = bodyLayout();
    m_offerDataHeading = _title(QString());
    m_number = addLineField();
    m_number->setEnterMovesOn();

    auto* dateTime = new QHBoxLayout;
    dateTime->setSpacing(12);
    m_date = _readOnly(QString(), m_offer.date);
    m_time = _readOnly(QString(), m_offer.time);
    dateTime->addWidget(m_date);
    dateTime->addWidget(m_time);
    body->addLayout(dateTime);

    m_place = addLineField();
    m_type = addLineField();
    m_statusField = new ui::ChoiceField;
    // The status code is the key of each choice; retranslate() uses the same codes to set the
    // visible names.
    for (OfferStatus status : allOfferStatuses)
        m_statusField->addChoice(statusCode(status), QString());
    body->addWidget(m_statusField);
    m_clientHeading = _title(QString());
    m_client = addLineField();
    m_clientOib = addLineField();
    m_clientAddress = addLineField();
    m_clientPhone = addLineField();
    m_clientEmail = addLineField();
    m_objectHeading = _title(QString());
    m_object = addLineField();

    m_itemsHeading = _title(QString());
    m_noItems = new QFrame;
    m_noItems->setObjectName(QStringLiteral("card"));
    auto* noItemsLayout = new QVBoxLayout(m_noItems);
    noItemsLayout->setContentsMargins(16, 16, 16, 16);
    m_noItemsText = new QLabel;
    m_noItemsText->setWordWrap(true);
    noItemsLayout->addWidget(m_noItemsText);
    body->addWidget(m_noItems);
    m_items = new OfferItemCardList;
    body->addWidget(m_items);
    m_addItem = new QPushButton(ui::icons::add(), QString());
    // The lambda drops the checked flag that clicked() carries. Passed on, false could convert to
    // index 0 and open the first item instead of adding a new one.
    connect(m_addItem, &QPushButton::clicked, this, [this] { _addOrEditItem(); });
    m_addMany = new QPushButton(ui::icons::listCheck(), QString());
    connect(m_addMany, &QPushButton::clicked, this, [this] { _addMultipleFromPriceList(); });
    body->addWidget(m_addItem);
    body->addWidget(m_addMany);

    m_currencyHeading = _title(QString());
    m_currencyField = new ui::ChoiceField;
    m_currencyField->setLabelShown(false); // the section's heading names it
    m_currencyField->addChoice(currencyEur(), QString());
    m_currencyField->addChoice(currencyBam(), QString());
    body->addWidget(m_currencyField);
    m_vatSwitch = new ui::SwitchRow;
    body->addWidget(m_vatSwitch);
    m_vatPercent = addLineField();
    m_vatPercent->setSuffix(QStringLiteral("%"));
    m_vatPercent->setDecimal();

    m_discountHeading = _title(QString());
    m_discountPercent = addLineField();
    m_discountPercent->setSuffix(QStringLiteral("%"));
    m_discountPercent->setDecimal();
    m_totals = new TotalsCard;
    body->addWidget(m_totals);

    m_photosHeading = _title(QString());
    m_photosHint = new QLabel;
    m_photosHint->setObjectName(QStringLiteral("hint"));
    m_photosHint->setWordWrap(true);
    body->addWidget(m_photosHint);
    m_addPhotos = new QPushButton(ui::icons::addPhoto(), QString());
    connect(m_addPhotos, &QPushButton::clicked, this, [this] { _pickPreviousWorks(); });
    body->addWidget(m_addPhotos);
    m_photoGrid = new PhotoGrid(*m_thumbnails);
    body->addWidget(m_photoGrid);

    m_note = new ui::NoteField(4);
    body->addWidget(m_note);

    m_saveOffer = ui::filledButton(ui::icons::save(), QString());
    connect(m_saveOffer, &QPushButton::clicked, this, [this] { _save(); });
    setBottomBar(ui::bottomBarWith(m_saveOffer));
}

// Runs once from the constructor, after buildForm(), and must be repeatable: it sets wording and
// redraws from current state, but changes no value of the offer.
void OfferEditorPage::retranslate() {
    showTitle();
    m_previewAction->setToolTip(text::trc("printPreview"));
    m_previewAction->setAccessibleName(text::trc("printPreview"));
    m_saveAction->setToolTip(text::trc("save"));
    m_saveAction->setAccessibleName(text::trc("save"));
    m_offerDataHeading->setHeading(text::trc("offerData"));
    m_number->setLabel(text::trc("offerNumber"));
    m_number->setNote(text::trc("autoNumber"));
    m_date->setLabel(text::trc("date"));
    m_time->setLabel(text::trc("time"));
    m_statusField->setLabel(text::trc("offerStatus"));
    for (OfferStatus status : allOfferStatuses)
        m_statusField->setChoiceText(statusCode(status), statusText(status));
    // The button exists only once setHooks() has received a duplicate action, so it is still null
    // during the constructor's call.
    if (m_duplicateButton) {
        m_duplicateButton->setToolTip(text::trc("duplicate"));
        m_duplicateButton->setAccessibleName(text::trc("duplicate"));
    }
    m_place->setLabel(text::trc("place"));
    m_type->setLabel(text::trc("offerType"));
    m_clientHeading->setHeading(text::trc("client"));
    m_client->setLabel(text::trc("nameOrCompany"));
    m_clientOib->setLabel(text::trc("oibLabel"));
    m_clientAddress->setLabel(text::trc("clientAddress"));
    m_clientPhone->setLabel(text::trc("phone"));
    m_clientEmail->setLabel(text::trc("email"));
    m_objectHeading->setHeading(text::trc("object"));
    m_object->setLabel(text::trc("object"));
    m_itemsHeading->setHeading(text::trc("items"));
    m_noItemsText->setText(text::trc("noItems"));
    m_addItem->setText(text::trc("addItem"));
    m_addMany->setText(text::trc("addMany"));
    m_currencyHeading->setHeading(text::trc("currency"));
    m_currencyField->setLabel(text::trc("currency"));
    m_currencyField->setChoiceText(currencyEur(), text::trc("eur"));
    m_currencyField->setChoiceText(currencyBam(), text::trc("bam"));
    m_vatSwitch->setText(text::trc("vat"));
    m_vatPercent->setLabel(text::trc("vatRate"));
    m_discountHeading->setHeading(text::trc("discount"));
    m_discountPercent->setLabel(text::trc("discount") + QStringLiteral(" (%)"));
    m_discountPercent->setHint(text::trc("discountHint"));
    m_photosHeading->setHeading(text::trc("previousWorks"));
    m_photosHint->setText(text::trc("previousWorksHint"));
    m_addPhotos->setText(text::trc("addPhotos"));
    m_note->setLabel(text::trc("note"));
    m_saveOffer->setText(text::trc("saveOffer"));
    m_items->retranslate();
    m_photoGrid->retranslate();
    // The notes and the totals contain wording built when they were last shown, so they are worked
    // out again here.
    showRateProblems();
    showTotals();
}

// Reads the number from m_offer, which typing in the number field does not change. A newly typed
// number appears in the title when _preview() has synced and calls this.
void OfferEditorPage::showTitle() {
    setTitle(text::trc("offerLabel") + QLatin1Char(' ') + m_offer.number);
}

// Ends with the totals because they depend on the same items and currency; callers need not
// refresh them separately.
void OfferEditorPage::showItems() {
    m_noItems->setVisible(m_offer.items.isEmpty());
    m_items->setItems(m_offer.items, m_offer.currency);
    showTotals();
}

// The card reads the working offer, not the fields, so a changed rate or currency must be in
// m_offer before this is called.
void OfferEditorPage::showTotals() {
    m_totals->showTotals(m_offer);
}

void OfferEditorPage::showRateProblems() {
    // An empty discount is the usual "none"; an emptied VAT rate is not, as 25 % applies.
    // Each field says its problem beside itself, and to screen readers as its description.
    m_discountPercent->setNote(
        typedPercentProblem(m_discountPercent->text(), discountWhenUnreadable, /*emptyIsFine=*/true));
    m_vatPercent->setNote(typedPercentProblem(m_vatPercent->text(), vatWhenUnreadable, /*emptyIsFine=*/false));
}

// Hiding the field keeps its text, and syncInto() still reads it. A rate of 13 therefore survives
// switching VAT off and on again.
void OfferEditorPage::showVatRate() {
    m_vatPercent->setVisible(m_vatOn);
}

void OfferEditorPage::showStatus() {
    m_statusField->setValue(statusCode(m_offer.status));
}

// Shows m_previousWorks, the list being edited; m_offer.previousWorks may lag behind it until the
// next _sync().
void OfferEditorPage::showPhotos() {
    m_photoGrid->setVisible(!m_previousWorks.isEmpty());
    m_photoGrid->setPaths(m_previousWorks);
}

// Sets the three places that hold the currency together: the member syncInto() writes from, the
// working offer the cards and totals read, and the drop-down.
void OfferEditorPage::setOfferCurrency(const QString& currency) {
    m_currency = currency;
    m_offer.currency = currency;
    m_currencyField->setValue(currency);
}

// Writes to the offer it is given, so that _sync() can fill the working offer while wouldSave()
// fills a throwaway one. Items and status are left out because they are kept in m_offer itself,
// and date and time because their fields are read-only.
void OfferEditorPage::syncInto(Offer& offer) const {
    offer.client = m_client->text().trimmed();
    offer.clientOib = m_clientOib->text().trimmed();
    offer.clientAddress = m_clientAddress->text().trimmed();
    offer.clientPhone = m_clientPhone->text().trimmed();
    offer.clientEmail = m_clientEmail->text().trimmed();
    offer.object = m_object->text().trimmed();
    offer.place = m_place->text().trimmed();
    offer.type = m_type->text().trimmed();
    offer.note = m_note->text().trimmed();
    // An emptied number field keeps the number the offer had.
    const QString number = m_number->text().trimmed();
    // Blanks count as empty after trimming: with 15 stored, a field of three spaces keeps 15, and
    // hasUnsavedChanges() sees no difference from it.
    if (!number.isEmpty())
        offer.number = number;
    offer.previousWorks = m_previousWorks;
    offer.discountPercent = percentFromText(m_discountPercent->text(), discountWhenUnreadable);
    offer.currency = m_currency;
    offer.vatEnabled = m_vatOn;
    offer.vatPercent = percentFromText(m_vatPercent->text(), vatWhenUnreadable);
}

// Works on a copy, so asking about changes does not alter the working offer. The text passes
// through the same trimming and parsing as in a save, so a stored "Wall " counts as "Wall" both at
// opening and later and does not look like an edit.
QByteArray OfferEditorPage::wouldSave() const {
    Offer offer = m_offer.copy();
    syncInto(offer);
    return writeJson(offer.toJson());
}

// Compares results, not edits: a letter typed and deleted again leaves equal bytes and asks
// nothing. Item and status changes count too, as they are part of the copied offer. A finished
// page has nothing left to lose.
bool OfferEditorPage::hasUnsavedChanges() const {
    return !isFinished() && wouldSave() != m_opened;
}

void OfferEditorPage::_sync() {
    syncInto(m_offer);
}

// Meant to work when called again: the action is replaced while the button is created only once.
// The button gets its wording here because the constructor's retranslate() has already run by
// then.
void OfferEditorPage::setHooks(const EditorHooks& hooks) {
    m_photos.setBorrowed(hooks.borrowedPhotos, hooks.photoInUseElsewhere);
    m_duplicateAction = hooks.duplicate;
    if (m_duplicateAction && !m_duplicateButton) {
        m_duplicateButton = addTitleAction(ui::icons::duplicate(), text::trc("duplicate"), [this] { _duplicate(); });
        m_duplicateButton->setAccessibleName(text::trc("duplicate"));
    }
}

// The order matters: the fields are synced first, borrowed photos are adopted next, and files are
// dropped only after adoption has succeeded, just before the page finishes.
QCoro::Task<> OfferEditorPage::_save() {
    // The title icon, the bottom button and saveChanges() all lead here, so a request can come
    // after the page has finished or while m_saving is set; it is ignored.
    if (isFinished() || m_saving)
        co_return;
    _sync();
    // The page may be deleted while the photos are being copied; the guarded pointer then becomes
    // null.
    QPointer<OfferEditorPage> self(this);
    const bool adopted = co_await adoptBorrowedPhotos();
    // self has to be tested first, because isFinished() would otherwise be called on a deleted
    // page.
    if (!self || !adopted || isFinished())
        co_return;
    // Photos taken out of the offer lose their files now that the offer no longer lists them.
    m_photos.saved(m_previousWorks);
    finishSaved(m_offer.copy());
}

// Syncs first so that text typed but not yet saved is part of the duplicate. It does not finish
// this page.
void OfferEditorPage::_duplicate() {
    if (!m_duplicateAction || isFinished())
        return;
    _sync();
    m_duplicateAction(m_offer);
}

QCoro::Task<> OfferEditorPage::_preview() {
    if (!m_previewFactory)
        co_return;
    _sync();
    showTitle();
    showItems();
    // The factory receives m_offer by reference, so what the preview changes lands in the working
    // offer and is there when the wait ends.
    ui::Page* preview = m_previewFactory(m_offer, m_settings);
    if (!preview)
        co_return;
    // Guards the wait: if the page is gone when the preview closes, the redraws below must not
    // run.
    QPointer<OfferEditorPage> self(this);
    co_await m_navigator.pushAndWait(preview);
    if (!self)
        co_return;
    showTitle();
    showItems();
    showStatus(); // an export marks a draft as sent
}

} // namespace merivo
