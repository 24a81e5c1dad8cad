#include "home_page.h"

#include "archive_page.h"
#include "offer_conflict_dialog.h"

#include "ui/icons.h"
#include "ui/message_bar.h"
#include "ui/navigator.h"
#include "ui/rounded_image.h"

#include <QCoroSignal>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

namespace merivo {

HomePage::HomePage(AppLanguage language, LanguageCallback onLanguageChanged, ui::Navigator& navigator,
                   platform::StateStore& store, const Clock& clock, HomeScreens screens, QWidget* parent)
    : ui::Page(parent)
    , m_language(language)
    , m_onLanguageChanged(std::move(onLanguageChanged))
    , m_navigator(navigator)
    , m_screens(std::move(screens))
    , m_workspace(store, clock) {
    setObjectName(QStringLiteral("homePage"));
    setTitleStyle(QStringLiteral("font-size: 22px; font-weight: 900;"));
    setBackVisible(false);
    setTitleLeading(ui::roundedImage(QStringLiteral(":/assets/icon/merivo_icon.png"), 44, 10));
    m_settingsButton = addTitleAction(ui::icons::settings(), QString(), [this] { _openSettings(); });

    buildViews();
    connect(&m_workspace, &Workspace::changed, this, &HomePage::redraw);
    connect(&m_workspace, &Workspace::loadFinished, this, &HomePage::loadFinished);
    connect(&m_workspace, &Workspace::loadReported, this, [this](const QString& text) { showMessage(text, 8000); });
    // Whatever screen is on top says what a write reported.
    connect(&m_workspace, &Workspace::saveReported, this, [this](const QString& text) {
        if (m_navigator.topPage())
            m_navigator.topPage()->showMessage(text, 8000);
    });
    m_workspace.setConflictQuestion(
        [this](Workspace::OfferConflict conflict) { return _askWhoseWins(std::move(conflict)); });
    _load();
}

QCoro::Task<Workspace::ConflictChoice> HomePage::_askWhoseWins(Workspace::OfferConflict conflict) {
    QWidget* over = m_navigator.topPage() ? static_cast<QWidget*>(m_navigator.topPage()) : this;
    // The editor closed with "Saved.", but the save waits for this answer.
    if (m_navigator.topPage())
        m_navigator.topPage()->messageBar()->hideMessage();
    // Deleted only once its answer has arrived: the answer comes through the event loop.
    QPointer<OfferConflictDialog> dialog = new OfferConflictDialog(conflict, over);
    dialog->open();
    co_await qCoro(dialog.data(), &QDialog::finished);
    const Workspace::ConflictChoice choice = dialog ? dialog->choice() : Workspace::ConflictChoice::SaveMineAsNew;
    if (dialog)
        dialog->deleteLater();
    co_return choice;
}

QCoro::Task<bool> HomePage::_saveAll() {
    co_return co_await m_workspace.saveAll();
}

QCoro::Task<> HomePage::_newOffer() {
    if (!m_screens.offerEditor)
        co_return;
    QCoro::Task<bool> loaded = m_workspace.whenLoaded();
    if (!co_await loaded)
        co_return;
    co_await _addFromEditor(m_workspace.newOffer(), editorHooks());
}

QCoro::Task<> HomePage::_duplicateOffer(Offer source) {
    if (!m_screens.offerEditor)
        co_return;
    const Offer offer = m_workspace.duplicateOf(source);
    // The photos stay the source's files until the duplicate is saved with them.
    co_await _addFromEditor(offer, editorHooks(nullptr, offer.previousWorks));
}

QCoro::Task<> HomePage::_addFromEditor(Offer draft, EditorHooks hooks) {
    QPointer<HomePage> self(this);
    const std::optional<Offer> saved = co_await m_navigator.push<Offer>(
        m_screens.offerEditor(draft, m_workspace.prices(), m_workspace.settings(), hooks));
    if (!self || !saved)
        co_return;
    co_await m_workspace.addOffer(*saved);
}

QCoro::Task<> HomePage::_setStatus(OfferPtr offer, OfferStatus status) {
    co_await m_workspace.setStatus(std::move(offer), status);
}

EditorHooks HomePage::editorHooks(OfferPtr edited, const QStringList& borrowedPhotos) {
    EditorHooks hooks;
    hooks.duplicate = [this](const Offer& offer) { _duplicateOffer(offer); };
    hooks.borrowedPhotos = borrowedPhotos;
    hooks.photoInUseElsewhere = [this, edited = std::move(edited)](const QString& path) {
        return m_workspace.photoListedElsewhere(path, edited);
    };
    return hooks;
}

QCoro::Task<> HomePage::_editOffer(OfferPtr offer) {
    if (!m_screens.offerEditor || !offer)
        co_return;
    QPointer<HomePage> self(this);
    // A colleague's save of this offer does not replace it under the editor: it meets the user's
    // save as a conflict instead.
    m_workspace.editingStarted(offer);
    const std::optional<Offer> saved = co_await m_navigator.push<Offer>(
        m_screens.offerEditor(*offer, m_workspace.prices(), m_workspace.settings(), editorHooks(offer)));
    if (!self)
        co_return;
    m_workspace.editingEnded(offer);
    if (!saved) {
        // What others stored while it was open shows now.
        m_workspace.refresh(QStringLiteral("offers"));
        co_return;
    }
    co_await m_workspace.replaceOffer(offer, *saved);
}

QCoro::Task<> HomePage::_deleteOffer(OfferPtr offer) {
    m_workspace.deleteOffer(offer);
    co_return;
}

QCoro::Task<> HomePage::_openArchive() {
    if (!m_screens.archive)
        co_return;
    QCoro::Task<bool> loaded = m_workspace.whenLoaded();
    if (!co_await loaded)
        co_return;
    QPointer<HomePage> self(this);
    // Plain lambdas that hand over to the member coroutines: a coroutine lambda's captures would
    // die with the archive while the coroutine still runs.
    ArchiveCallbacks callbacks;
    callbacks.onEdit = [this](OfferPtr offer) { return _editOffer(std::move(offer)); };
    callbacks.onDelete = [this](OfferPtr offer) { return _deleteOffer(std::move(offer)); };
    callbacks.onDuplicate = [this](const OfferPtr& offer) { return _duplicateOffer(*offer); };
    callbacks.onStatusChosen = [this](OfferPtr offer, OfferStatus status) {
        return _setStatus(std::move(offer), status);
    };
    ui::Page* archive = m_screens.archive(m_workspace, std::move(callbacks));
    if (auto* archivePage = qobject_cast<ArchivePage*>(archive)) {
        // From an empty archive straight to a new offer; the menu is where the new offer is counted.
        QPointer<ui::Page> guard(archive);
        archivePage->setNewOfferAction([this, guard] {
            if (guard)
                guard->goBack();
            _newOffer();
        });
    }
    co_await m_navigator.pushAndWait(archive);
    if (self)
        redraw();
}

QCoro::Task<> HomePage::_openSettings() {
    if (!m_screens.settings)
        co_return;
    QCoro::Task<bool> loaded = m_workspace.whenLoaded();
    if (!co_await loaded)
        co_return;
    QPointer<HomePage> self(this);
    // While the settings are open, others' changes of them wait: each entry saved here wins.
    m_workspace.setSettingsOpen(true);
    const std::optional<SettingsResult> result = co_await m_navigator.push<SettingsResult>(
        m_screens.settings(m_workspace.settings(), m_workspace.prices(), m_onLanguageChanged));
    if (!self)
        co_return;
    m_workspace.setSettingsOpen(false);
    if (!result) {
        m_workspace.refresh(QString());
        co_return;
    }
    co_await m_workspace.saveSettings(result->settings, result->prices);
}

} // namespace merivo
