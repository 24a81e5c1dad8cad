/*
 * Builds the main widget, with a home page as the bottom screen of a navigator, and decides when
 * its window may close. A close request passes the open screens first and then the home page's
 * check for unsaved changes. If some remain, the event is refused and a coroutine saves them,
 * asking the user after a failed save. The coroutine ends by closing the window again, with
 * m_closeAllowed letting that second request through.
 */
#include "merivo_app.h"

#include "core/catalogue.h"
#include "offers/home_page.h"
#include "screen_factory.h"
#include "ui/navigator.h"

#include <QCloseEvent>
#include <QCoroSignal>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSessionManager>
#include <QTimer>
#include <QVBoxLayout>

namespace merivo {

MerivoApp::MerivoApp(const AppServices& services, const std::function<HomeScreens(ui::Navigator&)>& screens,
                     QWidget* parent)
    : QWidget(parent)
    , m_navigator(new ui::Navigator(this)) {
    setObjectName(QStringLiteral("merivoApp"));
    setWindowTitle(QStringLiteral("Merivo"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_navigator);

    // The screens are given the navigator, so it must exist before them. An empty `screens`
    // function counts as false and selects makeHomeScreens().
    HomeScreens homeScreens = screens ? screens(*m_navigator) : makeHomeScreens(services, *m_navigator);
    m_home = new HomePage(
        m_language, [this](AppLanguage language) { changeLanguage(language); }, *m_navigator, *services.store,
        *services.clock, std::move(homeScreens));
    m_navigator->setRoot(m_home);

    // The desktop session ends: what is not stored yet is written before the program is ended.
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager&) { m_home->writePendingNow(); });
}

void MerivoApp::closeEvent(QCloseEvent* event) {
    if (m_closeAllowed) {
        event->accept();
        return;
    }
    // An editing screen with changes asks first (save / discard / stay); after "save" or
    // "discard" the window is closed again and the store's own check below follows, so the user
    // is asked about the store only when a change could not be written.
    QPointer<MerivoApp> self(this);
    const bool screensMayClose = m_navigator->mayCloseWindow([self] {
        // The close runs from the event loop, after the callback has returned, so the window is
        // not closed in the middle of that call.
        QTimer::singleShot(0, self, [self] {
            if (self)
                self->window()->close();
        });
    });
    if (!screensMayClose) {
        event->ignore();
        return;
    }
    if (!m_home->hasUnsavedChanges()) {
        event->accept();
        return;
    }
    event->ignore();
    // While one saving loop runs, a further close request is only refused, so no second question
    // opens.
    if (!m_closing)
        _closeWhenStored();
}

QCoro::Task<> MerivoApp::_closeWhenStored() {
    QPointer<MerivoApp> self(this);
    m_closing = true;
    while (true) {
        // The widget can be destroyed while the coroutine is suspended, so `self` is checked
        // before a member is touched again.
        const bool stored = co_await m_home->_saveAll();
        if (!self)
            co_return;
        if (stored)
            break;
        QPointer<QMessageBox> question = new QMessageBox(QMessageBox::Warning, QStringLiteral("Merivo"),
                                                         text::trc("unsavedChanges"), QMessageBox::NoButton, this);
        question->setObjectName(QStringLiteral("unsavedChangesQuestion"));
        QPushButton* tryAgain = question->addButton(text::trc("tryAgain"), QMessageBox::AcceptRole);
        QPushButton* closeAnyway = question->addButton(text::trc("closeAnyway"), QMessageBox::DestructiveRole);
        question->setDefaultButton(tryAgain);
        // Escape counts as "try again", so dismissing the question does not give up the changes.
        question->setEscapeButton(tryAgain);
        question->open();
        co_await qCoro(question.data(), &QMessageBox::finished);
        if (!self || !question)
            co_return;
        const bool giveUp = question->clickedButton() == closeAnyway;
        question->deleteLater();
        if (giveUp)
            break;
    }
    m_closing = false;
    m_closeAllowed = true;
    window()->close();
}

void MerivoApp::changeLanguage(AppLanguage language) {
    // The global is set first, so it already holds the new language when the home page and the
    // open screens are told to change.
    currentAppLanguage = language;
    m_language = language;
    m_home->setLanguage(language);
    m_navigator->retranslateAll();
}

} // namespace merivo
