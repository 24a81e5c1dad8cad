#pragma once

#include "home_screens.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/offer.h"
#include "core/price_item.h"
#include "ui/result_page.h"
#include "workspace/offer_photos.h"

#include <QCoroTask>

#include <QSet>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QToolButton;

namespace merivo {

namespace platform {
class ImagePicker;
class PathService;
} // namespace platform

namespace ui {
class ChoiceField;
class LineField;
class Navigator;
class NoteField;
class ReadOnlyField;
class SectionHeading;
class SwitchRow;
} // namespace ui

class OfferItemCardList;
class PhotoGrid;
class ThumbnailCache;
class TotalsCard;

// Makes the preview of the editor's working offer (the offer itself, which outlives the preview).
// An empty factory: the preview is not available and the eye button does nothing.
using PreviewFactory = std::function<ui::Page*(Offer& workingOffer, const CompanySettings& settings)>;

// What the editor calls outside itself: the image picker and the documents folder for photos of
// earlier works, and the clock that stamps their file names.
struct OfferEditorServices {
    platform::ImagePicker* imagePicker = nullptr;
    platform::PathService* paths = nullptr;
    const Clock* clock = nullptr;
};

// The screen on which one offer is composed. It works on a private copy of the offer and hands a
// copy of the result back when the user saves; the back action returns nothing and the caller's
// offer stays as it was. It never writes to storage itself.
class OfferEditorPage : public ui::ResultPage<Offer> {
    Q_OBJECT
public:
    OfferEditorPage(const Offer& offer, const PriceList& prices, const CompanySettings& settings,
                    OfferEditorServices services, ui::Navigator& navigator, PreviewFactory preview,
                    QWidget* parent = nullptr);
    ~OfferEditorPage() override;

    // What the home screen offers beyond the offer: "Duplicate" in the title bar when it can open
    // a duplicate, and the photos whose files are another offer's.
    void setHooks(const EditorHooks& hooks);

    const Offer& workingOffer() const { return m_offer; }
    const QStringList& previousWorks() const { return m_previousWorks; }
    QString chosenCurrency() const { return m_currency; }
    TotalsCard* totalsCard() const { return m_totals; }
    OfferItemCardList* itemCards() const { return m_items; }
    PhotoGrid* photoGrid() const { return m_photoGrid; }
    ThumbnailCache& thumbnails() const { return *m_thumbnails; }

    // Copies the fields, the chosen currency, the VAT switch and the photo list into the working offer.
    void _sync();
    // Closes the screen with a copy of the working offer. Photos borrowed from another offer are
    // copied first; when that fails the screen stays open with a message and nothing is lost.
    QCoro::Task<> _save();
    // Opens a duplicate of the working offer as it stands, through the home screen.
    void _duplicate();
    QCoro::Task<> _preview();
    // A new item without index, the item at `index` otherwise.
    QCoro::Task<> _addOrEditItem(std::optional<int> index = std::nullopt);
    void _deleteItem(int index);
    QCoro::Task<> _addMultipleFromPriceList();
    QCoro::Task<> _pickPreviousWorks();
    void _removePreviousWork(int index);

    bool hasUnsavedChanges() const override;

protected:
    void retranslate() override;
    QCoro::Task<> saveChanges() override {
        QCoro::Task<> saving = _save();
        co_await saving;
    }

private:
    void buildForm();
    ui::SectionHeading* _title(const QString& text);
    ui::ReadOnlyField* _readOnly(const QString& label, const QString& text);
    ui::LineField* addLineField();
    void setOfferCurrency(const QString& currency);
    // Copies the borrowed photos still listed into the photo folder and lists the copies instead.
    QCoro::Task<bool> adoptBorrowedPhotos();
    void syncInto(Offer& offer) const;
    // The JSON form of what saving now would hand back.
    QByteArray wouldSave() const;

    // Targeted redraws: each touches only its part of the form.
    void showTitle();
    void showItems();
    void showTotals();
    void showVatRate();
    // The discount and VAT fields say at once what their text applies when it cannot be used.
    void showRateProblems();
    void showPhotos();
    void showStatus();

    Offer m_offer;
    QStringList m_previousWorks;
    QByteArray m_opened; // what saving would have handed back when the editor opened
    QString m_currency;
    bool m_vatOn = false;
    PriceList m_prices;
    CompanySettings m_settings;
    OfferEditorServices m_services;
    ui::Navigator& m_navigator;
    PreviewFactory m_previewFactory;
    std::function<void(const Offer&)> m_duplicateAction;
    // Which photo files are this editing's, borrowed or taken out, and their copies and deletions.
    OfferPhotos m_photos;
    bool m_saving = false;

    ThumbnailCache* m_thumbnails = nullptr;
    QToolButton* m_previewAction = nullptr;
    QToolButton* m_saveAction = nullptr;
    QToolButton* m_duplicateButton = nullptr;
    ui::SectionHeading* m_offerDataHeading = nullptr;
    ui::SectionHeading* m_clientHeading = nullptr;
    ui::SectionHeading* m_objectHeading = nullptr;
    ui::SectionHeading* m_itemsHeading = nullptr;
    ui::SectionHeading* m_currencyHeading = nullptr;
    ui::SectionHeading* m_discountHeading = nullptr;
    ui::SectionHeading* m_photosHeading = nullptr;
    ui::LineField* m_number = nullptr;
    ui::ReadOnlyField* m_date = nullptr;
    ui::ReadOnlyField* m_time = nullptr;
    ui::ChoiceField* m_statusField = nullptr;
    ui::LineField* m_place = nullptr;
    ui::LineField* m_type = nullptr;
    ui::LineField* m_client = nullptr;
    ui::LineField* m_clientOib = nullptr;
    ui::LineField* m_clientAddress = nullptr;
    ui::LineField* m_clientPhone = nullptr;
    ui::LineField* m_clientEmail = nullptr;
    ui::LineField* m_object = nullptr;
    QWidget* m_noItems = nullptr;
    OfferItemCardList* m_items = nullptr;
    QPushButton* m_addItem = nullptr;
    QPushButton* m_addMany = nullptr;
    ui::ChoiceField* m_currencyField = nullptr;
    ui::SwitchRow* m_vatSwitch = nullptr;
    ui::LineField* m_vatPercent = nullptr;
    ui::LineField* m_discountPercent = nullptr;
    TotalsCard* m_totals = nullptr;
    QLabel* m_photosHint = nullptr;
    QLabel* m_noItemsText = nullptr;
    QPushButton* m_addPhotos = nullptr;
    PhotoGrid* m_photoGrid = nullptr;
    ui::NoteField* m_note = nullptr;
    QPushButton* m_saveOffer = nullptr;
};

} // namespace merivo
