// The home screen's views: the busy bar while nothing is read yet, the menu with its counts, and
// the notice that the store could not be read.

#include "home_page.h"

#include "core/catalogue.h"
#include "core/plural_forms.h"
#include "ui/icons.h"
#include "ui/menu_card.h"
#include "ui/qt_texts.h"
#include "ui/rounded_image.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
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

void HomePage::buildViews() {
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

    m_newOfferCard = new ui::MenuCard(ui::icons::add(), QString(), QString(), [this] { _newOffer(); });
    m_archiveCard = new ui::MenuCard(ui::icons::folder(), QString(), QString(), [this] { _openArchive(); });
    m_priceListCard = new ui::MenuCard(ui::icons::priceTag(), QString(), QString(), [this] { _openSettings(); });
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
    connect(m_tryAgainButton, &QPushButton::clicked, this, [this] { _load(); });
    column->addWidget(m_tryAgainButton, 0, Qt::AlignHCenter);
    column->addStretch();
    return view;
}

void HomePage::redraw() {
    // Qt's own texts (a field's menu, the print and file dialogs) follow the interface language too.
    ui::useQtTextsIn(currentAppLanguage);
    const std::optional<StateStorage::Overview>& overview = m_workspace.overview();
    const bool loading = m_workspace.isLoading();
    const bool menuShown = !loading || overview;
    m_views->setCurrentIndex(!menuShown ? 0 : m_workspace.isUnreadable() ? 2 : 1);
    setTitleBarVisible(menuShown);
    m_stillReading->setVisible(loading);
    // The title bar follows the root's language, the rest of the screen the current one.
    setTitle(text::tr("appTitle", m_language));
    m_settingsButton->setToolTip(text::trc("settingsTitle"));
    m_settingsButton->setAccessibleName(text::trc("settingsTitle"));
    m_bigTitle->setText(text::trc("appTitle").toUpper());
    m_newOfferCard->setTitle(text::trc("newOffer"));
    m_newOfferCard->setSubtitle(text::trc("newOfferSub"));
    m_archiveCard->setTitle(text::trc("archive"));
    // Until the whole archive is read, the counts come from the overview.
    const bool fromOverview = loading && overview;
    const OfferList& offers = m_workspace.offers();
    const qsizetype offerCount = fromOverview ? overview->offers : offers.size();
    m_archiveCard->setSubtitle(countedText(offerCount, "offerCount"));
    // How many offers still wait for the client's answer.
    const qsizetype open = fromOverview ? overview->openOffers
                                        : std::count_if(offers.cbegin(), offers.cend(),
                                                        [](const OfferPtr& offer) { return isOpen(offer->status); });
    m_archiveCard->setNote(text::trc("openOffers").arg(open));
    m_priceListCard->setTitle(text::trc("priceList"));
    const qsizetype priceCount = fromOverview ? overview->prices : m_workspace.prices().size();
    m_priceListCard->setSubtitle(countedText(priceCount, "priceCount"));
    const QString& failure = m_workspace.readFailure();
    if (m_workspace.isServerAway())
        m_unreadableText->setText(text::trc("serverAwayAtStart") + QStringLiteral("\n(") + failure + QLatin1Char(')'));
    else
        m_unreadableText->setText(text::trc("storeUnreadable") + QStringLiteral(": ") + failure + u'\n' +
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

} // namespace merivo
