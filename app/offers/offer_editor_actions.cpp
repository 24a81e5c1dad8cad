// The offer editor's operations on its line items and on the photos of earlier works.

#include "offer_editor_page.h"

#include "multi_price_picker_page.h"
#include "offer_item_editor_page.h"
#include "photo_grid.h"

#include "core/catalogue.h"
#include "core/plural_forms.h"
#include "platform/image_picker.h"
#include "platform/path_service.h"
#include "platform/service_error.h"
#include "ui/form_fields.h"
#include "ui/navigator.h"
#include "ui/service_error_text.h"

#include <QCoroFuture>
#include <QPointer>
#include <QSet>

namespace merivo {

// Without an index the item editor opens empty and its result is appended; with one it opens on a
// copy of that item, and the result takes its place. Leaving without saving changes nothing.
QCoro::Task<> OfferEditorPage::_addOrEditItem(std::optional<int> index) {
    if (index && (*index < 0 || *index >= m_offer.items.size()))
        co_return;
    std::optional<OfferItem> current;
    if (index)
        current = m_offer.items.at(*index);
    // The page can be destroyed while the coroutine waits, so no member may be touched after the
    // await until this pointer has been checked.
    QPointer<OfferEditorPage> self(this);
    const std::optional<OfferItem> result =
        co_await m_navigator.push<OfferItem>(new OfferItemEditorPage(current, m_prices, m_navigator));
    if (!self || !result)
        co_return;
    // The whole offer follows the currency the item was entered in; amounts are never converted.
    setOfferCurrency(result->currency);
    // The index is checked again because the list may have become shorter during the wait; the
    // entered item is then appended instead of lost.
    if (index && *index < m_offer.items.size())
        m_offer.items[*index] = *result;
    else
        m_offer.items.append(*result);
    showItems();
}

void OfferEditorPage::_deleteItem(int index) {
    if (index < 0 || index >= m_offer.items.size())
        return;
    // An index outside the list was turned away above, as removeAt() needs a valid one.
    m_offer.items.removeAt(index);
    showItems();
}

// Turns the picked price list entries into line items, leaving out those the offer already names.
QCoro::Task<> OfferEditorPage::_addMultipleFromPriceList() {
    QPointer<OfferEditorPage> self(this);
    const std::optional<PriceList> chosen = co_await m_navigator.push<PriceList>(new MultiPricePickerPage(m_prices));
    if (!self || !chosen || chosen->isEmpty())
        co_return;
    // The first chosen entry decides the currency, and the picker returns entries in price list
    // order. With EUR, USD, EUR chosen, the offer becomes EUR and the USD entry is passed over
    // without being counted. The empty check above is what makes first() valid.
    const QString currency = chosen->first().currency;
    setOfferCurrency(currency);

    // Names are compared without surrounding spaces but with case, so "Paint " matches "Paint" and
    // "paint" does not.
    QSet<QString> descriptions;
    for (const OfferItem& item : std::as_const(m_offer.items))
        descriptions.insert(item.description.trimmed());
    qsizetype added = 0;
    qsizetype alreadyThere = 0;
    for (const PriceItem& entry : *chosen) {
        // Entries in another currency are left out: an offer has one currency and nothing is converted.
        if (entry.currency != currency)
            continue;
        if (descriptions.contains(entry.name.trimmed())) {
            ++alreadyThere;
            continue;
        }
        // Remembering the name also catches repeats within the selection: if the offer has "Paint"
        // and the user picks "Paint", "Tiles", "Tiles", one is added and two count as already
        // there.
        descriptions.insert(entry.name.trimmed());
        ++added;
        OfferItem item;
        item.description = entry.name;
        item.type = entry.type;
        item.quantity = entry.quantity;
        item.unit = entry.unit;
        item.unitPrice = entry.price;
        item.currency = entry.currency;
        m_offer.items.append(item);
    }
    showItems();
    // Entries that were skipped as already listed would otherwise look lost.
    if (alreadyThere > 0)
        showMessage(countedText(added, "addedCount") + QStringLiteral(", ") +
                    countedText(alreadyThere, "alreadyInOffer"));
}

// Picks image files, copies them into the photo folder and lists the copies. Each step runs only
// if the one before succeeded, and any failure ends in the same message.
QCoro::Task<> OfferEditorPage::_pickPreviousWorks() {
    QPointer<OfferEditorPage> self(this);
    // Every local lives outside the try blocks: GCC 12 destroys locals declared inside a try block
    // that holds a co_await twice.
    std::optional<QString> failure;
    QStringList picked;
    QString folder;
    PhotoCopyResult copied;
    platform::ImagePickRequest request;
    request.multiple = true;
    request.maxWidth = 1800;
    request.quality = 90;
    request.filterName = text::trc("imagesFilter");
    try {
        // Throwing here sends a missing service down the same path as a failing picker.
        if (!m_services.imagePicker || !m_services.paths)
            throw platform::ServiceError("noFileDialog", QStringLiteral("No file dialog is available"));
        picked = co_await m_services.imagePicker->pickImages(request);
    } catch (const platform::ServiceError& error) {
        failure = ui::serviceErrorText(error);
    }
    // An empty pick without a failure means there is nothing to add, so it ends without a message.
    if (!self || (!failure && picked.isEmpty()))
        co_return;
    if (!failure) {
        try {
            folder = m_photos.folder();
        } catch (const platform::ServiceError& error) {
            failure = ui::serviceErrorText(error);
        }
    }
    if (!failure) {
        QFuture<PhotoCopyResult> copying = m_photos.copyInto(folder, picked);
        copied = co_await copying;
        if (!self)
            co_return;
        if (copied.error) // copies made before a failure stay on disk but are not listed
            failure = photoCopyErrorText(*copied.error);
    }
    // Returning before the append means that one failed copy leaves the whole pick unlisted.
    if (failure) {
        showMessage(text::trc("jpgError") + QStringLiteral(": ") + *failure);
        co_return;
    }
    m_previousWorks.append(copied.copied);
    m_photos.picked(copied.copied);
    showPhotos();
}

// Gives the offer its own copies of photos that still belong to another offer. True means none are
// borrowed any more; false means the page is gone or copying failed, and the list then still holds
// the borrowed paths.
QCoro::Task<bool> OfferEditorPage::adoptBorrowedPhotos() {
    const QStringList borrowed = m_photos.borrowedAmong(m_previousWorks);
    if (borrowed.isEmpty())
        co_return true;
    QPointer<OfferEditorPage> self(this);
    std::optional<QString> failure;
    QString folder;
    PhotoCopyResult copied;
    try {
        folder = m_photos.folder();
    } catch (const platform::ServiceError& error) {
        failure = ui::serviceErrorText(error);
    }
    if (!failure) {
        // The flag covers just the wait for the copies and is cleared whether they succeed or
        // fail; if the page is gone, the flag went with it.
        m_saving = true;
        QFuture<PhotoCopyResult> copying = m_photos.copyInto(folder, borrowed);
        copied = co_await copying;
        if (!self)
            co_return false;
        m_saving = false;
        if (copied.error) // copies made before a failure stay on disk but are not listed
            failure = photoCopyErrorText(*copied.error);
    }
    if (failure) {
        showMessage(text::trc("jpgError") + QStringLiteral(": ") + *failure);
        co_return false;
    }
    // Paths are swapped only after every copy succeeded, so the list never ends up half adopted.
    m_previousWorks = m_photos.adoptCopies(m_previousWorks, borrowed, copied.copied);
    // The working offer holds its own photo list, which must follow the page's list or it would
    // keep the borrowed paths.
    m_offer.previousWorks = m_previousWorks;
    showPhotos();
    co_return true;
}

void OfferEditorPage::_removePreviousWork(int index) {
    if (index < 0 || index >= m_previousWorks.size())
        return;
    // The path leaves the list first, so the list passed on holds just the photos that remain; a
    // path listed twice still appears in it.
    const QString path = m_previousWorks.takeAt(index);
    m_photos.removed(path, m_previousWorks);
    showPhotos();
}

} // namespace merivo
