#pragma once

#include "home_screens.h"
#include "state_storage.h"

#include "core/clock.h"
#include "ui/page.h"

#include <QCoroTask>
#include <QPointer>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace merivo {

namespace ui {
class MenuCard;
class Navigator;
} // namespace ui

// The start screen and the owner of the working state for the whole run: the offers (newest
// first), the price list and the company settings. It loads them once when created and writes all
// stored records after every change that reaches them: each change writes only what it changed.
class HomePage : public ui::Page {
    Q_OBJECT
public:
    HomePage(AppLanguage language, LanguageCallback onLanguageChanged, ui::Navigator& navigator,
             platform::StateStore& store, const Clock& clock, HomeScreens screens, QWidget* parent = nullptr);

    // The root's language changed: the title bar follows it; the working state stays.
    void setLanguage(AppLanguage language);

    // The whole store has not been read yet. The menu may already show the counts, read first
    // from the list columns; what the user chooses there waits for the whole load.
    bool isLoading() const { return m_loading; }
    // The stored data could not be read: the screen says so and offers to try again.
    bool isUnreadable() const { return m_unreadable; }
    // A change is still being written, or its write failed and waits for the next attempt.
    bool hasUnsavedChanges() const override { return m_storage.hasUnsavedChanges(); }
    // Writes what is pending and waits for it: only for the end of the desktop session.
    void writePendingNow() { m_storage.retry().waitForFinished(); }
    // Waits until the storage worker has finished what it was given, without writing anything more.
    void waitForStorage() { m_storage.waitUntilIdle(); }
    const OfferList& offers() const { return m_offers; }
    const CompanySettings& settings() const { return m_settings; }
    const PriceList& prices() const { return m_prices; }

    QCoro::Task<> _newOffer();
    QCoro::Task<> _editOffer(OfferPtr offer);
    QCoro::Task<> _deleteOffer(OfferPtr offer);
    // A new offer with the content of `source` in the editor; stored only when saved there.
    QCoro::Task<> _duplicateOffer(Offer source);
    // The offer with `status` in its place in the list, then saved.
    QCoro::Task<> _setStatus(OfferPtr offer, OfferStatus status);
    QCoro::Task<> _openArchive();
    QCoro::Task<> _openSettings();
    // Writes what is still pending; true when everything is stored. A failure is shown on the
    // screen on top.
    QCoro::Task<bool> _saveAll();

signals:
    // A load has finished, read or not.
    void loadFinished();

protected:
    void retranslate() override;

private:
    QCoro::Task<> _load();
    // Waits for the whole load; true when the store was read. Only one choice waits at a time:
    // further ones made meanwhile are dropped (false).
    QCoro::Task<bool> _whenLoaded();
    // Takes over what another program stored (`table` changed, empty for anything), leaving
    // alone what is open in an editor or still to be written here. Calls that come while one
    // runs are folded into one more round.
    QCoro::Task<> _refresh(QString table);
    // Awaits the write of one change; a failure is shown on whatever screen is on top.
    // Renumbered offers, offers stored again as new and conflicts (the user chooses) are settled
    // in the list as well.
    QCoro::Task<bool> _stored(QFuture<StateStorage::SaveOutcome> writing);
    // Opens the editor on an offer not stored yet; the offer saved there goes to the top of the
    // list and is written.
    QCoro::Task<> _addFromEditor(Offer draft, EditorHooks hooks);
    // Asks whose version wins and writes the answer.
    QCoro::Task<bool> _resolveConflict(StateStorage::OfferConflict conflict);
    // `after` takes the place of `before` in the list (by identity), when it is there.
    void replaceOffer(const OfferPtr& before, const OfferPtr& after);
    QWidget* buildUnreadableView();
    ui::MenuCard* _menuCard(const QIcon& icon, std::function<void()> action, const QString& subtitle,
                            const QString& title);
    void buildMenu();
    void redraw();
    // `edited` is the stored offer the editor opens, none for a new offer or a duplicate.
    EditorHooks editorHooks(OfferPtr edited = nullptr, const QStringList& borrowedPhotos = {});

    AppLanguage m_language;
    LanguageCallback m_onLanguageChanged;
    ui::Navigator& m_navigator;
    const Clock& m_clock;
    HomeScreens m_screens;
    StateStorage m_storage;

    OfferList m_offers;
    CompanySettings m_settings;
    PriceList m_prices;
    bool m_loading = true;
    std::optional<StateStorage::Overview> m_overview; // shown until the whole load arrives
    bool m_choiceWaiting = false;
    bool m_unreadable = false;
    QString m_readFailure;
    QList<OfferPtr> m_openInEditor; // as the editors got them; a refresh leaves them as they are
    bool m_settingsOpen = false;
    bool m_refreshing = false;
    QString m_refreshAgain; // what was announced while a refresh ran ("" for anything)
    bool m_refreshWanted = false;
    QPointer<ui::Page> m_archivePage;
    // While the shared server does not answer, what is pending (or the first reading) is tried
    // again every few seconds; the screen on top says so.
    QTimer* m_retryTimer = nullptr;
    bool m_serverAway = false;
    bool m_retrying = false;
    void retryNow();

    QStackedWidget* m_views = nullptr;
    QToolButton* m_settingsButton = nullptr;
    QLabel* m_bigTitle = nullptr;
    QWidget* m_stillReading = nullptr;
    QLabel* m_unreadableText = nullptr;
    QPushButton* m_tryAgainButton = nullptr;
    ui::MenuCard* m_newOfferCard = nullptr;
    ui::MenuCard* m_archiveCard = nullptr;
    ui::MenuCard* m_priceListCard = nullptr;
};

} // namespace merivo
