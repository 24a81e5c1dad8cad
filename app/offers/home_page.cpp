#include "home_page.h"

#include "core/catalogue.h"
#include "core/offer_numbering.h"
#include "ui/icons.h"
#include "ui/menu_card.h"
#include "ui/navigator.h"
#include "ui/rounded_image.h"

#include <QCoroFuture>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace merivo {

QString offerCountSuffix(AppLanguage language) {
    switch (language) {
    case AppLanguage::hr:
        return QStringLiteral(" sačuvanih ponuda");
    case AppLanguage::de:
        return QStringLiteral(" gespeicherte Angebote");
    case AppLanguage::en:
        return QStringLiteral(" saved offers");
    case AppLanguage::it:
        return QStringLiteral(" offerte salvate");
    default:
        return QStringLiteral(" shranjenih ponudb");
    }
}

QString priceCountSuffix(AppLanguage language) {
    switch (language) {
    case AppLanguage::hr:
        return QStringLiteral(" stavki – dodaj svoje cijene");
    case AppLanguage::de:
        return QStringLiteral(" Positionen – eigene Preise hinzufügen");
    case AppLanguage::en:
        return QStringLiteral(" items – add your prices");
    case AppLanguage::it:
        return QStringLiteral(" voci – aggiungi i tuoi prezzi");
    default:
        return QStringLiteral(" postavk – dodajte svoje cene");
    }
}

HomePage::HomePage(AppLanguage language, LanguageCallback onLanguageChanged, ui::Navigator& navigator,
                   platform::PreferencesStore& store, const Clock& clock, HomeScreens screens, QWidget* parent)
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
    auto* spinner = new QProgressBar;
    spinner->setRange(0, 0); // busy
    spinner->setTextVisible(false);
    spinner->setFixedWidth(160);
    spinner->setAccessibleName(QStringLiteral("Loading"));
    spinnerLayout->addStretch();
    spinnerLayout->addWidget(spinner, 0, Qt::AlignCenter);
    spinnerLayout->addStretch();
    m_views->addWidget(spinnerView);
    // The menu scrolls when the window is too low for it.
    auto* menuScroll = new QScrollArea;
    menuScroll->setWidgetResizable(true);
    menuScroll->setFrameShape(QFrame::NoFrame);
    menuScroll->setWidget(new QWidget);
    m_views->addWidget(menuScroll);
    setFillWidget(m_views);
    setTitleBarVisible(false);

    buildMenu();
    redraw();
    _load();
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
    column->addStretch();
}

ui::MenuCard* HomePage::_menuCard(const QIcon& icon, std::function<void()> action, const QString& subtitle,
                                  const QString& title) {
    return new ui::MenuCard(icon, title, subtitle, std::move(action));
}

void HomePage::redraw() {
    m_views->setCurrentIndex(m_loading ? 0 : 1);
    setTitleBarVisible(!m_loading);
    // The title bar follows the root's language, the rest of the screen the current one.
    setTitle(text::tr("appTitle", m_language));
    m_settingsButton->setToolTip(text::trc("settingsTitle"));
    m_settingsButton->setAccessibleName(text::trc("settingsTitle"));
    m_bigTitle->setText(text::trc("appTitle").toUpper());
    m_newOfferCard->setTitle(text::trc("newOffer"));
    m_newOfferCard->setSubtitle(text::trc("newOfferSub"));
    m_archiveCard->setTitle(text::trc("archive"));
    m_archiveCard->setSubtitle(QString::number(m_offers.size()) + offerCountSuffix(currentAppLanguage));
    m_priceListCard->setTitle(text::trc("priceList"));
    m_priceListCard->setSubtitle(QString::number(m_prices.size()) + priceCountSuffix(currentAppLanguage));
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
    QFuture<StateStorage::LoadResult> loading = m_storage.load();
    StateStorage::LoadResult result = co_await loading;
    if (!self)
        co_return;
    DecodedState& state = result.state;
    m_offers = std::move(state.offers);
    if (state.settings) {
        m_settings = std::move(*state.settings);
        currentAppLanguage = m_settings.language;
    }
    m_prices = std::move(state.prices);
    m_loading = false;
    redraw();
    if (result.error)
        showMessage(text::trc("saveFailed") + QStringLiteral(": ") + *result.error, 8000);
    else if (!state.unreadable.isEmpty())
        showMessage(QString::number(state.unreadable.size()) + QLatin1Char(' ') + text::trc("entriesSetAside"), 8000);
}

QCoro::Task<> HomePage::_saveAll() {
    QPointer<HomePage> self(this);
    QFuture<std::optional<QString>> saving = m_storage.save(m_offers, m_settings, m_prices);
    const std::optional<QString> error = co_await saving;
    if (self && error)
        showMessage(text::trc("saveFailed") + QStringLiteral(": ") + *error, 8000);
}

QCoro::Task<> HomePage::_newOffer() {
    if (!m_screens.offerEditor)
        co_return;
    const QDateTime now = m_clock.now();
    Offer offer;
    offer.number = nextOfferNumber(m_offers, now);
    offer.date = formatDate(now);
    offer.time = formatTime(now);

    QPointer<HomePage> self(this);
    const std::optional<Offer> saved =
        co_await m_navigator.push<Offer>(m_screens.offerEditor(offer, m_prices, m_settings));
    if (!self || !saved)
        co_return;
    m_offers.prepend(std::make_shared<const Offer>(*saved));
    redraw();
    co_await _saveAll();
}

QCoro::Task<> HomePage::_editOffer(OfferPtr offer) {
    if (!m_screens.offerEditor || !offer)
        co_return;
    QPointer<HomePage> self(this);
    const std::optional<Offer> saved =
        co_await m_navigator.push<Offer>(m_screens.offerEditor(*offer, m_prices, m_settings));
    if (!self || !saved)
        co_return;
    const qsizetype position = m_offers.indexOf(offer); // by identity: numbers are not unique
    if (position < 0)
        co_return; // deleted meanwhile: the result is dropped
    m_offers[position] = std::make_shared<const Offer>(*saved);
    redraw();
    co_await _saveAll();
}

QCoro::Task<> HomePage::_deleteOffer(OfferPtr offer) {
    m_offers.removeOne(offer);
    redraw();
    co_await _saveAll();
}

QCoro::Task<> HomePage::_openArchive() {
    if (!m_screens.archive)
        co_return;
    QPointer<HomePage> self(this);
    // Plain lambdas that hand over to the member coroutines: a coroutine lambda's captures would
    // die with the archive while the coroutine still runs.
    ui::Page* archive = m_screens.archive(
        m_offers, [this](OfferPtr offer) { return _editOffer(std::move(offer)); },
        [this](OfferPtr offer) { return _deleteOffer(std::move(offer)); });
    co_await m_navigator.pushAndWait(archive);
    if (self)
        redraw();
}

QCoro::Task<> HomePage::_openSettings() {
    if (!m_screens.settings)
        co_return;
    QPointer<HomePage> self(this);
    const std::optional<SettingsResult> result =
        co_await m_navigator.push<SettingsResult>(m_screens.settings(m_settings, m_prices, m_onLanguageChanged));
    if (!self || !result)
        co_return;
    m_settings = result->settings;
    m_prices = result->prices;
    co_await _saveAll();
    if (self)
        redraw();
}

} // namespace merivo
