#pragma once

#include "home_screens.h"

#include "core/clock.h"
#include "ui/page.h"
#include "workspace/workspace.h"

#include <QCoroTask>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace merivo {

namespace ui {
class MenuCard;
class Navigator;
} // namespace ui

// The start screen. It owns the working state for the whole run through its `Workspace` (the
// offers, newest first, the price list and the company settings, kept in step with the store) and
// opens the screens that show and change it.
class HomePage : public ui::Page {
    Q_OBJECT
public:
    HomePage(AppLanguage language, LanguageCallback onLanguageChanged, ui::Navigator& navigator,
             platform::StateStore& store, const Clock& clock, HomeScreens screens, QWidget* parent = nullptr);

    // The root's language changed: the title bar follows it; the working state stays.
    void setLanguage(AppLanguage language);

    Workspace& workspace() { return m_workspace; }
    // The whole store has not been read yet. The menu may already show the counts, read first
    // from the list columns; what the user chooses there waits for the whole load.
    bool isLoading() const { return m_workspace.isLoading(); }
    // The stored data could not be read: the screen says so and offers to try again.
    bool isUnreadable() const { return m_workspace.isUnreadable(); }
    // A change is still being written, or its write failed and waits for the next attempt.
    bool hasUnsavedChanges() const override { return m_workspace.hasUnsavedChanges(); }
    // Writes what is pending and waits for it: only for the end of the desktop session.
    void writePendingNow() { m_workspace.writePendingNow(); }
    // Waits until the storage worker has finished what it was given, without writing anything more.
    void waitForStorage() { m_workspace.waitForStorage(); }
    const OfferList& offers() const { return m_workspace.offers(); }
    const CompanySettings& settings() const { return m_workspace.settings(); }
    const PriceList& prices() const { return m_workspace.prices(); }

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
    // Reads the store (again); the menu shows the counts first, then the whole state.
    void _load() { m_workspace.load(); }
    // Opens the editor on an offer not stored yet; the offer saved there goes to the top of the
    // list and is written.
    QCoro::Task<> _addFromEditor(Offer draft, EditorHooks hooks);
    // Asks whose version wins, over the screen on top.
    QCoro::Task<Workspace::ConflictChoice> _askWhoseWins(Workspace::OfferConflict conflict);
    // The views, built once (home_page_view.cpp).
    void buildViews();
    QWidget* buildUnreadableView();
    void buildMenu();
    void redraw();
    // `edited` is the stored offer the editor opens, none for a new offer or a duplicate.
    EditorHooks editorHooks(OfferPtr edited = nullptr, const QStringList& borrowedPhotos = {});

    AppLanguage m_language;
    LanguageCallback m_onLanguageChanged;
    ui::Navigator& m_navigator;
    HomeScreens m_screens;
    Workspace m_workspace;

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
