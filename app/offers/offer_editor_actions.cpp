// The offer editor's operations on its line items and on the photos of earlier works.

#include "offer_editor_page.h"

#include "multi_price_picker_page.h"
#include "offer_item_editor_page.h"
#include "photo_folder.h"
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
#include <QtConcurrent>

namespace merivo {

namespace {

// The copies run on a worker thread, one after the other, so the window never waits on the disk.
// (Made outside the coroutine: GCC 12 destroys a capturing lambda in a co_await expression twice.)
QFuture<PhotoCopyResult> startPhotoCopy(const QString& folder, const QStringList& picked, const Clock* clock) {
    std::function<qint64()> nowMicros = [clock] {
        const QDateTime now = clock ? clock->now() : QDateTime::currentDateTime();
        return now.toMSecsSinceEpoch() * 1000;
    };
    return QtConcurrent::run([folder, picked, nowMicros] { return copyPhotos(folder, picked, nowMicros); });
}

} // namespace

QCoro::Task<> OfferEditorPage::_addOrEditItem(std::optional<int> index) {
    if (index && (*index < 0 || *index >= m_offer.items.size()))
        co_return;
    std::optional<OfferItem> current;
    if (index)
        current = m_offer.items.at(*index);
    QPointer<OfferEditorPage> self(this);
    const std::optional<OfferItem> result =
        co_await m_navigator.push<OfferItem>(new OfferItemEditorPage(current, m_prices, m_navigator));
    if (!self || !result)
        co_return;
    // The whole offer follows the currency the item was entered in; amounts are never converted.
    setOfferCurrency(result->currency);
    if (index && *index < m_offer.items.size())
        m_offer.items[*index] = *result;
    else
        m_offer.items.append(*result);
    showItems();
}

void OfferEditorPage::_deleteItem(int index) {
    if (index < 0 || index >= m_offer.items.size())
        return;
    m_offer.items.removeAt(index);
    showItems();
}

QCoro::Task<> OfferEditorPage::_addMultipleFromPriceList() {
    QPointer<OfferEditorPage> self(this);
    const std::optional<PriceList> chosen = co_await m_navigator.push<PriceList>(new MultiPricePickerPage(m_prices));
    if (!self || !chosen || chosen->isEmpty())
        co_return;
    const QString currency = chosen->first().currency;
    setOfferCurrency(currency);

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
        if (!m_services.imagePicker || !m_services.paths)
            throw platform::ServiceError("noFileDialog", QStringLiteral("No file dialog is available"));
        picked = co_await m_services.imagePicker->pickImages(request);
    } catch (const platform::ServiceError& error) {
        failure = ui::serviceErrorText(error);
    }
    if (!self || (!failure && picked.isEmpty()))
        co_return;
    if (!failure) {
        try {
            folder = photoFolderPath(m_services.paths->documentsFolder());
        } catch (const platform::ServiceError& error) {
            failure = ui::serviceErrorText(error);
        }
    }
    if (!failure) {
        QFuture<PhotoCopyResult> copying = startPhotoCopy(folder, picked, m_services.clock);
        copied = co_await copying;
        if (!self)
            co_return;
        if (copied.error) // copies made before a failure stay on disk but are not listed
            failure = photoCopyErrorText(*copied.error);
    }
    if (failure) {
        showMessage(text::trc("jpgError") + QStringLiteral(": ") + *failure);
        co_return;
    }
    m_previousWorks.append(copied.copied);
    m_pickedPhotos.append(copied.copied);
    showPhotos();
}

QCoro::Task<bool> OfferEditorPage::adoptBorrowedPhotos() {
    QStringList borrowed;
    for (const QString& path : std::as_const(m_previousWorks)) {
        if (m_borrowedPhotos.contains(path) && !borrowed.contains(path))
            borrowed.append(path);
    }
    if (borrowed.isEmpty())
        co_return true;
    QPointer<OfferEditorPage> self(this);
    std::optional<QString> failure;
    QString folder;
    PhotoCopyResult copied;
    try {
        if (!m_services.paths)
            throw platform::ServiceError("noDocumentsFolder", QStringLiteral("No documents folder is available"));
        folder = photoFolderPath(m_services.paths->documentsFolder());
    } catch (const platform::ServiceError& error) {
        failure = ui::serviceErrorText(error);
    }
    if (!failure) {
        m_saving = true;
        QFuture<PhotoCopyResult> copying = startPhotoCopy(folder, borrowed, m_services.clock);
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
    for (qsizetype i = 0; i < borrowed.size(); ++i) {
        m_borrowedPhotos.remove(borrowed[i]);
        std::replace(m_previousWorks.begin(), m_previousWorks.end(), borrowed[i], copied.copied[i]);
    }
    m_offer.previousWorks = m_previousWorks;
    showPhotos();
    co_return true;
}

void OfferEditorPage::_removePreviousWork(int index) {
    if (index < 0 || index >= m_previousWorks.size())
        return;
    const QString path = m_previousWorks.takeAt(index);
    // A photo picked in this editor is listed by no stored offer: its file goes at once. A borrowed
    // one is another offer's file and always stays. One the offer came with stays on disk until the
    // offer is saved without it, so leaving without saving keeps the stored offer whole.
    if (!m_previousWorks.contains(path) && !m_borrowedPhotos.contains(path)) {
        if (m_pickedPhotos.contains(path))
            removePhotoFile(photoFolder(), path);
        else
            m_removedPhotos.append(path);
    }
    showPhotos();
}

QString OfferEditorPage::photoFolder() const {
    try {
        if (m_services.paths)
            return photoFolderPath(m_services.paths->documentsFolder());
    } catch (const platform::ServiceError&) {
        // Without the folder nothing can be shown to be ours: the files stay.
    }
    return {};
}

void OfferEditorPage::removeDroppedPhotoFiles() {
    const QString folder = photoFolder();
    if (folder.isEmpty())
        return;
    // A file another stored offer lists too (an offer copied by an earlier version shares its
    // source's photos) stays for that offer.
    for (const QString& path : std::as_const(m_removedPhotos)) {
        const bool inUse = m_previousWorks.contains(path) || m_borrowedPhotos.contains(path) ||
                           (m_photoInUseElsewhere && m_photoInUseElsewhere(path));
        if (!inUse)
            removePhotoFile(folder, path);
    }
}

} // namespace merivo
