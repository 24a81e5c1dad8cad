#include "home_page.h"

#include "archive_page.h"
#include "offer_conflict_dialog.h"

#include "core/catalogue.h"
#include "core/offer_numbering.h"
#include "core/plural_forms.h"
#include "ui/icons.h"
#include "ui/menu_card.h"
#include "ui/message_bar.h"
#include "ui/navigator.h"
#include "ui/qt_texts.h"
#include "ui/rounded_image.h"

#include <QCoroFuture>
#include <QCoroSignal>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace merivo {

namespace {

QProgressBar* busyBar() {
    auto* bar = new QProgressBar;
    bar->setRange(0, 0); // busy
    bar->setTextVisible(false);
    bar->setFixedWidth(160);
    return bar; // named in redraw(), in the language of the moment
}

} // namespace

HomePage::HomePage(AppLanguage language, LanguageCallback onLanguageChanged, ui::Navigator& navigator,
                   platform::StateStore& store, const Clock& clock, HomeScreens screens, QWidget* parent)
    : ui::Page(parent)
    , m_language(language)
    , m_onLanguageChanged(std::move(onLanguageChanged))
    , m_navigator(navigator)
    , m_clock(clock)
    , m_screens(std::move(screens))
    , m_storage(store) {
    setObjectName(QStringLiteral("homePage"));
    setTitleStyle(QStringLiteral("font-size: 22px; font-weight: 900;"));
    setBackVisible(false);
    setTitleLeading(ui::roundedImage(QStringLiteral(":/assets/icon/merivo_icon.png"), 44, 10));
    m_settingsButton = addTitleAction(ui::icons::settings(), QString(), [this] { _openSettings(); });

    m_views = new QStackedWidget;
    auto* spinnerView = new QWidget;
    auto* spinnerLayout = new QVBoxLayout(spinnerView);
    spinnerLayout->addStretch();
    spinnerLayout->addWidget(busyBar(), 0, Qt::AlignCenter);
    spinnerLayout->addStretch();
    m_views->addWidget(spinnerView);
    // The menu scrolls when the window is too low for it.
    auto* menuScroll = new QScrollArea;
    menuScroll->setWidgetResizable(true);
    menuScroll->setFrameShape(QFrame::NoFrame);
    menuScroll->setWidget(new QWidget);
    m_views->addWidget(menuScroll);
    m_views->addWidget(buildUnreadableView());
    setFillWidget(m_views);
    setTitleBarVisible(false);

    buildMenu();
    redraw();
    // Made before the first reading, which may finish at once and already needs it.
    m_retryTimer = new QTimer(this);
    m_retryTimer->setInterval(5000);
    connect(m_retryTimer, &QTimer::timeout, this, [this] { retryNow(); });
    _load();
    // A colleague's save on a shared server shows here without a restart.
    m_storage.watchForChanges(this, [this](const QString& table) {
        // The server is back (anything may have changed meanwhile): what waits goes now.
        if (table.isEmpty() && m_serverAway)
            retryNow();
        _refresh(table);
    });
}

void HomePage::retryNow() {
    if (m_loading || m_retrying)
        return;
    if (m_unreadable) {
        if (!m_serverAway)
            return; // a store that refused to be read is read again only when the user asks
        m_loading = true;
        m_unreadable = false;
        redraw();
        _load();
        return;
    }
    if (!m_storage.hasUnsavedChanges()) {
        m_retryTimer->stop();
        return;
    }
    m_retrying = true;
    QPointer<HomePage> self(this);
    [](QPointer<HomePage> self, QCoro::Task<bool> writing) -> QCoro::Task<> {
        co_await writing;
        if (self)
            self->m_retrying = false;
    }(self, _stored(m_storage.retry()));
}

void HomePage::buildMenu() {
    QWidget* menuView = static_cast<QScrollArea*>(m_views->widget(1))->widget();
    menuView->setObjectName(QStringLiteral("pageBody"));
    auto* column = new QVBoxLayout(menuView);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    column->addWidget(ui::roundedImage(QStringLiteral(":/assets/icon/merivo_icon.png"), 170, 32), 0, Qt::AlignHCenter);
    m_bigTitle = new QLabel;
    m_bigTitle->setObjectName(QStringLiteral("homeTitle"));
    m_bigTitle->setAlignment(Qt::AlignCenter);
    m_bigTitle->setStyleSheet(QStringLiteral("font-size: 32px; font-weight: 900; letter-spacing: 2px;"));
    column->addWidget(m_bigTitle);

    m_newOfferCard = _menuCard(
        ui::icons::add(), [this] { _newOffer(); }, QString(), QString());
    m_archiveCard = _menuCard(
        ui::icons::folder(), [this] { _openArchive(); }, QString(), QString());
    m_priceListCard = _menuCard(
        ui::icons::priceTag(), [this] { _openSettings(); }, QString(), QString());
    for (ui::MenuCard* card : {m_newOfferCard, m_archiveCard, m_priceListCard}) {
        card->setMinimumWidth(360);
        card->setMaximumWidth(560);
        column->addWidget(card);
    }
    // The counts can stand before the whole archive is read; this says it is still being read.
    m_stillReading = busyBar();
    column->addWidget(m_stillReading, 0, Qt::AlignHCenter);
    column->addStretch();
}

ui::MenuCard* HomePage::_menuCard(const QIcon& icon, std::function<void()> action, const QString& subtitle,
                                  const QString& title) {
    return new ui::MenuCard(icon, title, subtitle, std::move(action));
}

QWidget* HomePage::buildUnreadableView() {
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(32, 32, 32, 32);
    column->addStretch();
    m_unreadableText = new QLabel;
    m_unreadableText->setObjectName(QStringLiteral("storeUnreadable"));
    m_unreadableText->setAlignment(Qt::AlignCenter);
    m_unreadableText->setWordWrap(true);
    m_unreadableText->setTextFormat(Qt::PlainText);
    m_unreadableText->setStyleSheet(QStringLiteral("font-size: 18px;"));
    column->addWidget(m_unreadableText);
    m_tryAgainButton = new QPushButton;
    m_tryAgainButton->setObjectName(QStringLiteral("tryAgain"));
    connect(m_tryAgainButton, &QPushButton::clicked, this, [this] {
        m_loading = true;
        m_unreadable = false;
        redraw();
        _load();
    });
    column->addWidget(m_tryAgainButton, 0, Qt::AlignHCenter);
    column->addStretch();
    return view;
}

void HomePage::redraw() {
    // Qt's own texts (a field's menu, the print and file dialogs) follow the interface language too.
    ui::useQtTextsIn(currentAppLanguage);
    const bool menuShown = !m_loading || m_overview;
    m_views->setCurrentIndex(!menuShown ? 0 : m_unreadable ? 2 : 1);
    setTitleBarVisible(menuShown);
    m_stillReading->setVisible(m_loading);
    // The title bar follows the root's language, the rest of the screen the current one.
    setTitle(text::tr("appTitle", m_language));
    m_settingsButton->setToolTip(text::trc("settingsTitle"));
    m_settingsButton->setAccessibleName(text::trc("settingsTitle"));
    m_bigTitle->setText(text::trc("appTitle").toUpper());
    m_newOfferCard->setTitle(text::trc("newOffer"));
    m_newOfferCard->setSubtitle(text::trc("newOfferSub"));
    m_archiveCard->setTitle(text::trc("archive"));
    // Until the whole archive is read, the counts come from the overview.
    const bool fromOverview = m_loading && m_overview;
    const qsizetype offerCount = fromOverview ? m_overview->offers : m_offers.size();
    m_archiveCard->setSubtitle(countedText(offerCount, "offerCount"));
    // How many offers still wait for the client's answer.
    const qsizetype open = fromOverview ? m_overview->openOffers
                                        : std::count_if(m_offers.cbegin(), m_offers.cend(),
                                                        [](const OfferPtr& offer) { return isOpen(offer->status); });
    m_archiveCard->setNote(text::trc("openOffers").arg(open));
    m_priceListCard->setTitle(text::trc("priceList"));
    const qsizetype priceCount = fromOverview ? m_overview->prices : m_prices.size();
    m_priceListCard->setSubtitle(countedText(priceCount, "priceCount"));
    if (m_serverAway)
        m_unreadableText->setText(text::trc("serverAwayAtStart") + QStringLiteral("\n(") + m_readFailure +
                                  QLatin1Char(')'));
    else
        m_unreadableText->setText(text::trc("storeUnreadable") + QStringLiteral(": ") + m_readFailure + u'\n' +
                                  text::trc("storeKeptAsItWas"));
    m_tryAgainButton->setText(text::trc("tryAgain"));
    m_tryAgainButton->setAccessibleName(text::trc("tryAgain"));
    // The busy bars are made before the stored language is known.
    for (QProgressBar* bar : findChildren<QProgressBar*>())
        bar->setAccessibleName(text::trc("loading"));
}

void HomePage::retranslate() {
    redraw();
}

void HomePage::setLanguage(AppLanguage language) {
    m_language = language;
    redraw();
}

QCoro::Task<> HomePage::_load() {
    QPointer<HomePage> self(this);
    m_overview.reset();
    // Two steps on the storage's worker: the counts from the list columns first, then the whole
    // archive, which the menu's choices wait for.
    QFuture<std::optional<StateStorage::Overview>> overviewing = m_storage.loadOverview();
    QFuture<StateStorage::LoadResult> loading = m_storage.load();
    std::optional<StateStorage::Overview> overview = co_await overviewing;
    if (!self)
        co_return;
    if (overview && m_loading) {
        m_overview = overview;
        if (m_overview->language)
            currentAppLanguage = *m_overview->language;
        redraw();
    }
    StateStorage::LoadResult result = co_await loading;
    if (!self)
        co_return;
    m_loading = false;
    m_overview.reset();
    // Nothing is shown (or changed) from a store that could not be read: the screen says so and
    // offers to read it again.
    m_unreadable = result.readFailure.has_value();
    m_readFailure = result.readFailure.value_or(QString());
    m_serverAway = result.serverAway;
    if (m_serverAway)
        m_retryTimer->start();
    else if (!m_storage.hasUnsavedChanges())
        m_retryTimer->stop();
    DecodedState& state = result.state;
    if (!m_unreadable) {
        m_offers = std::move(state.offers);
        if (state.settings) {
            m_settings = std::move(*state.settings);
            currentAppLanguage = m_settings.language;
        }
        m_prices = std::move(state.prices);
    }
    redraw();
    QStringList messages;
    if (!state.unreadable.isEmpty())
        messages.append(QString::number(state.unreadable.size()) + QLatin1Char(' ') + text::trc("entriesSetAside"));
    if (result.writeFailure)
        messages.append(text::trc("saveFailed") + QStringLiteral(": ") + *result.writeFailure);
    for (const QString& notice : result.notices)
        messages.append(text::trc("backupFailed") + QStringLiteral(": ") + notice);
    if (!messages.isEmpty())
        showMessage(messages.join(u'\n'), 8000);
    emit loadFinished();
}

QCoro::Task<bool> HomePage::_whenLoaded() {
    if (m_loading) {
        // A choice made on the counts alone would work on a partial state (a number handed out
        // twice, settings read back over a change), so it waits.
        if (m_choiceWaiting)
            co_return false;
        m_choiceWaiting = true;
        QPointer<HomePage> self(this);
        co_await qCoro(this, &HomePage::loadFinished);
        if (!self)
            co_return false;
        m_choiceWaiting = false;
    }
    co_return !m_unreadable;
}

QCoro::Task<> HomePage::_refresh(QString table) {
    if (m_refreshing) {
        // Two different tables announced meanwhile: read everything.
        m_refreshAgain = m_refreshWanted && m_refreshAgain != table ? QString() : table;
        m_refreshWanted = true;
        co_return;
    }
    if (m_loading || m_unreadable)
        co_return;
    QPointer<HomePage> self(this);
    m_refreshing = true;
    for (;;) {
        QFuture<StateStorage::Refreshed> reading = m_storage.refresh(table);
        const StateStorage::Refreshed refreshed = co_await reading;
        if (!self)
            co_return;
        std::optional<StateStorage::Adopted> adopted =
            m_storage.adoptRefreshed(m_offers, refreshed, m_openInEditor, !m_settingsOpen);
        if (adopted) {
            m_offers = std::move(adopted->offers);
            if (adopted->settings)
                m_settings = std::move(*adopted->settings);
            if (adopted->prices)
                m_prices = std::move(*adopted->prices);
            redraw();
            if (auto* archive = qobject_cast<ArchivePage*>(m_archivePage.data()))
                archive->listChanged();
        } else if (!m_refreshWanted) {
            // The user changed something meanwhile: read again once that is on its way.
            m_refreshWanted = true;
            m_refreshAgain = table;
        }
        if (!m_refreshWanted)
            break;
        m_refreshWanted = false;
        table = m_refreshAgain;
    }
    m_refreshing = false;
}

QCoro::Task<bool> HomePage::_stored(QFuture<StateStorage::SaveOutcome> writing) {
    QPointer<HomePage> self(this);
    QPointer<ui::Navigator> navigator(&m_navigator);
    const StateStorage::SaveOutcome outcome = co_await writing;
    if (!self)
        co_return !outcome.failure;
    // Whatever screen is on top says what happened: a failed change stays pending and goes again
    // with the next one.
    QStringList messages;
    for (const StateStorage::Renumbered& renumbered : outcome.renumbered) {
        replaceOffer(renumbered.before, renumbered.after);
        messages.append(text::trc("offerRenumbered").arg(renumbered.before->number, renumbered.after->number));
    }
    for (const OfferPtr& offer : outcome.savedAgainAsNew)
        messages.append(text::trc("offerSavedAgainAsNew").arg(offer->number));
    if (outcome.serverAway) {
        messages.append(text::trc("serverAway"));
        m_serverAway = true;
        m_retryTimer->start();
    } else if (outcome.failure) {
        messages.append(text::trc("saveFailed") + QStringLiteral(": ") + *outcome.failure);
    } else if (m_serverAway && !m_storage.hasUnsavedChanges()) {
        messages.append(text::trc("serverBack"));
        m_serverAway = false;
        m_retryTimer->stop();
    }
    if (!messages.isEmpty() && navigator && navigator->topPage())
        navigator->topPage()->showMessage(messages.join(u'\n'), 8000);
    redraw();
    bool stored = !outcome.failure;
    for (const StateStorage::OfferConflict& conflict : outcome.conflicts) {
        const bool resolved = co_await _resolveConflict(conflict);
        if (!self)
            co_return false;
        stored = resolved && stored;
    }
    co_return stored;
}

QCoro::Task<bool> HomePage::_resolveConflict(StateStorage::OfferConflict conflict) {
    using Choice = StateStorage::ConflictChoice;
    QPointer<HomePage> self(this);
    QWidget* over = m_navigator.topPage() ? static_cast<QWidget*>(m_navigator.topPage()) : this;
    // The editor closed with "Saved.", but the save waits for this answer.
    if (m_navigator.topPage())
        m_navigator.topPage()->messageBar()->hideMessage();
    // Deleted only once its answer has arrived: the answer comes through the event loop.
    QPointer<OfferConflictDialog> dialog = new OfferConflictDialog(conflict, over);
    dialog->open();
    co_await qCoro(dialog.data(), &QDialog::finished);
    if (!self)
        co_return false;
    const Choice choice = dialog ? dialog->choice() : Choice::SaveMineAsNew;
    if (dialog)
        dialog->deleteLater();
    if (choice != Choice::Overwrite) {
        // Theirs takes mine's place in the list; mine either goes or comes first as a new offer.
        if (conflict.theirs)
            replaceOffer(conflict.mine, conflict.theirs);
        else
            m_offers.removeOne(conflict.mine);
        if (choice == Choice::SaveMineAsNew)
            m_offers.prepend(conflict.mine);
    }
    redraw();
    QFuture<StateStorage::SaveOutcome> writing = m_storage.resolveConflict(conflict, choice);
    co_return co_await _stored(writing);
}

void HomePage::replaceOffer(const OfferPtr& before, const OfferPtr& after) {
    const qsizetype position = m_offers.indexOf(before);
    if (position >= 0)
        m_offers[position] = after;
}

QCoro::Task<bool> HomePage::_saveAll() {
    QFuture<StateStorage::SaveOutcome> writing = m_storage.retry();
    co_return co_await _stored(writing);
}

QCoro::Task<> HomePage::_newOffer() {
    if (!m_screens.offerEditor)
        co_return;
    QCoro::Task<bool> loaded = _whenLoaded();
    if (!co_await loaded)
        co_return;
    const QDateTime now = m_clock.now();
    Offer offer;
    offer.number = nextOfferNumber(m_offers, now);
    offer.date = formatDate(now);
    offer.time = formatTime(now);
    co_await _addFromEditor(offer, editorHooks());
}

QCoro::Task<> HomePage::_duplicateOffer(Offer source) {
    if (!m_screens.offerEditor)
        co_return;
    const Offer offer = duplicateOffer(source, m_offers, m_clock.now());
    // The photos stay the source's files until the duplicate is saved with them.
    co_await _addFromEditor(offer, editorHooks(nullptr, offer.previousWorks));
}

QCoro::Task<> HomePage::_addFromEditor(Offer draft, EditorHooks hooks) {
    QPointer<HomePage> self(this);
    const std::optional<Offer> saved =
        co_await m_navigator.push<Offer>(m_screens.offerEditor(draft, m_prices, m_settings, hooks));
    if (!self || !saved)
        co_return;
    const OfferPtr added = std::make_shared<const Offer>(*saved);
    m_offers.prepend(added);
    redraw();
    QFuture<StateStorage::SaveOutcome> writing = m_storage.offerAdded(added);
    co_await _stored(writing);
}

QCoro::Task<> HomePage::_setStatus(OfferPtr offer, OfferStatus status) {
    const qsizetype position = m_offers.indexOf(offer);
    if (position < 0)
        co_return;
    auto changed = std::make_shared<Offer>(*offer);
    changed->status = status;
    const OfferPtr marked = std::move(changed);
    m_offers[position] = marked;
    redraw();
    QFuture<StateStorage::SaveOutcome> writing = m_storage.offerReplaced(offer, marked);
    co_await _stored(writing);
}

EditorHooks HomePage::editorHooks(OfferPtr edited, const QStringList& borrowedPhotos) {
    EditorHooks hooks;
    hooks.duplicate = [this](const Offer& offer) { _duplicateOffer(offer); };
    hooks.borrowedPhotos = borrowedPhotos;
    hooks.photoInUseElsewhere = [this, edited = std::move(edited)](const QString& path) {
        return std::any_of(m_offers.cbegin(), m_offers.cend(), [&](const OfferPtr& offer) {
            return offer != edited && offer->previousWorks.contains(path);
        });
    };
    return hooks;
}

QCoro::Task<> HomePage::_editOffer(OfferPtr offer) {
    if (!m_screens.offerEditor || !offer)
        co_return;
    QPointer<HomePage> self(this);
    // A colleague's save of this offer does not replace it under the editor: it meets the user's
    // save as a conflict instead.
    m_openInEditor.append(offer);
    const std::optional<Offer> saved =
        co_await m_navigator.push<Offer>(m_screens.offerEditor(*offer, m_prices, m_settings, editorHooks(offer)));
    if (!self)
        co_return;
    m_openInEditor.removeOne(offer);
    if (!saved) {
        // What others stored while it was open shows now.
        _refresh(QStringLiteral("offers"));
        co_return;
    }
    const qsizetype position = m_offers.indexOf(offer); // by identity: numbers are not unique
    if (position < 0)
        co_return; // deleted meanwhile: the result is dropped
    const OfferPtr edited = std::make_shared<const Offer>(*saved);
    m_offers[position] = edited;
    redraw();
    QFuture<StateStorage::SaveOutcome> writing = m_storage.offerReplaced(offer, edited);
    co_await _stored(writing);
}

QCoro::Task<> HomePage::_deleteOffer(OfferPtr offer) {
    if (!m_offers.removeOne(offer))
        co_return;
    redraw();
    // Not awaited: the archive reports the deletion at once, and a failed write, which comes
    // later, is then shown over it.
    _stored(m_storage.offerDeleted(offer));
}

QCoro::Task<> HomePage::_openArchive() {
    if (!m_screens.archive)
        co_return;
    QCoro::Task<bool> loaded = _whenLoaded();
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
    ui::Page* archive = m_screens.archive(m_offers, std::move(callbacks));
    if (auto* archivePage = qobject_cast<ArchivePage*>(archive)) {
        // From an empty archive straight to a new offer; the menu is where the new offer is counted.
        QPointer<ui::Page> guard(archive);
        archivePage->setNewOfferAction([this, guard] {
            if (guard)
                guard->goBack();
            _newOffer();
        });
    }
    m_archivePage = archive;
    co_await m_navigator.pushAndWait(archive);
    if (self)
        redraw();
}

QCoro::Task<> HomePage::_openSettings() {
    if (!m_screens.settings)
        co_return;
    QCoro::Task<bool> loaded = _whenLoaded();
    if (!co_await loaded)
        co_return;
    QPointer<HomePage> self(this);
    // While the settings are open, others' changes of them wait: each entry saved here wins.
    m_settingsOpen = true;
    const std::optional<SettingsResult> result =
        co_await m_navigator.push<SettingsResult>(m_screens.settings(m_settings, m_prices, m_onLanguageChanged));
    if (!self)
        co_return;
    m_settingsOpen = false;
    if (!result) {
        _refresh(QString());
        co_return;
    }
    m_settings = result->settings;
    m_prices = result->prices;
    QFuture<StateStorage::SaveOutcome> writing = m_storage.settingsChanged(m_settings, m_prices);
    co_await _stored(writing);
    if (self)
        redraw();
}

} // namespace merivo
