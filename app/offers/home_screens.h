#pragma once

#include "core/app_language.h"
#include "core/company_settings.h"
#include "core/offer.h"
#include "core/price_item.h"

#include <QCoroTask>

#include <functional>

namespace merivo {

class Workspace;

namespace ui {
class Page;
template <typename Result> class ResultPage;
} // namespace ui

using OfferCallback = std::function<QCoro::Task<>(OfferPtr)>;
using StatusCallback = std::function<QCoro::Task<>(OfferPtr, OfferStatus)>;
using LanguageCallback = std::function<void(AppLanguage)>;

// How the archive changes the workspace's list: every change goes through the home screen, which
// opens the editor or calls the workspace's operations.
struct ArchiveCallbacks {
    OfferCallback onEdit;   // opens the offer in the editor and takes back what is saved
    OfferCallback onDelete; // removes the offer (the archive has asked first)
    // Opens a duplicate of the offer in the editor; it is stored only when saved there.
    OfferCallback onDuplicate;
    StatusCallback onStatusChosen; // the offer with this status in its place
};

// What the home screen hands an offer editor besides the offer.
struct EditorHooks {
    // Opens a duplicate of the editor's working offer in an editor of its own.
    std::function<void(const Offer& offer)> duplicate;
    // Photos the offer lists whose files belong to another offer (a duplicate's, until it is
    // saved): removing one never deletes its file, and saving copies each one kept, so the two
    // offers never share a file.
    QStringList borrowedPhotos;
    // Whether a stored offer other than the one edited lists the photo file at `path`: saving an
    // offer without a photo deletes its file only when no other offer lists it.
    std::function<bool(const QString& path)> photoInUseElsewhere;
};

// The screens the home screen opens, made on demand. The application wires the real screens;
// tests wire stand-ins. A factory left empty means that screen is not available.
struct HomeScreens {
    // Returns an Offer when the user saves, nothing on back.
    std::function<ui::ResultPage<Offer>*(const Offer& offer, const PriceList& prices, const CompanySettings& settings,
                                         const EditorHooks& hooks)>
        offerEditor;
    // Shows the workspace's offers and changes them only through the callbacks.
    std::function<ui::Page*(Workspace& workspace, ArchiveCallbacks callbacks)> archive;
    // Returns a SettingsResult when the user saves, nothing on back.
    std::function<ui::ResultPage<SettingsResult>*(const CompanySettings& settings, const PriceList& prices,
                                                  LanguageCallback onLanguageChanged)>
        settings;
};

} // namespace merivo
