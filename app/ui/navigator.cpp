#include "navigator.h"

#include "core/catalogue.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QShortcut>

namespace merivo::ui {

Navigator::Navigator(QWidget* parent)
    : QStackedWidget(parent) {
    setObjectName(QStringLiteral("navigator"));
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        Page* top = topPage();
        if (top && count() > 1)
            top->requestLeave();
    });
}

Navigator::~Navigator() {
    // Screens still open when the window goes away close unanswered, and whoever awaits one hears
    // that now, while the screens and the services they use are still there. The wake-up of push
    // and pushAndWait is queued on the page, which goes with the navigator: left in the queue it
    // would be dropped with the page and the waiting code would stay suspended for good. Top-most
    // first; screens already closed whose wait has not resumed yet (out of the stack, still
    // children here) are woken the same way.
    QList<QPointer<Page>> open;
    for (Page* page : findChildren<Page*>(Qt::FindDirectChildrenOnly)) {
        disconnect(page, nullptr, this, nullptr);
        if (page != m_root)
            open.prepend(page);
    }
    for (const QPointer<Page>& page : open) {
        if (!page)
            continue;
        page->goBack();
        QCoreApplication::sendPostedEvents(page, QEvent::MetaCall);
    }
}

void Navigator::setRoot(Page* root) {
    m_root = root;
    root->setBackVisible(false);
    addWidget(root);
    setCurrentWidget(root);
}

Page* Navigator::topPage() const {
    return count() > 0 ? qobject_cast<Page*>(widget(count() - 1)) : nullptr;
}

QList<Page*> Navigator::pages() const {
    QList<Page*> result;
    for (int i = 0; i < count(); ++i) {
        if (auto* page = qobject_cast<Page*>(widget(i)))
            result.append(page);
    }
    return result;
}

void Navigator::showPage(Page* page) {
    if (Page* below = topPage()) {
        QWidget* focused = QApplication::focusWidget();
        below->rememberFocus(focused && below->isAncestorOf(focused) ? focused : nullptr);
    }
    // The page leaves the stack as soon as it is closed; it is deleted once its result is taken.
    connect(page, &Page::finished, this, [this, page] { remove(page); });
    addWidget(page);
    setCurrentWidget(page);
    // The keyboard starts on the new screen's first field, not on the one underneath.
    if (QWidget* first = page->firstField())
        first->setFocus(Qt::OtherFocusReason);
    else
        page->setFocus(Qt::OtherFocusReason);
}

void Navigator::remove(Page* page) {
    const int index = indexOf(page);
    if (index < 0)
        return;
    // The page itself is deleted by whoever awaits it, once it has resumed (push, pushAndWait).
    removeWidget(page);
    if (Page* top = topPage()) {
        setCurrentWidget(top);
        // The keyboard goes back to where it was on the screen below.
        if (QWidget* focus = top->focusToReturnTo())
            focus->setFocus(Qt::OtherFocusReason);
        else if (QWidget* first = top->firstField())
            first->setFocus(Qt::OtherFocusReason);
        // Saving closes the editor; the screen it returns to says that it was saved.
        if (page->closedBySave())
            top->showMessage(text::trc("saved"), 2000);
    }
}

QCoro::Task<> Navigator::pushAndWait(Page* page) {
    showPage(page);
    QPointer<Page> guard(page);
    if (!page->isFinished())
        co_await qCoro(page, &Page::finished);
    if (guard)
        guard->deleteLater();
}

bool Navigator::mayCloseWindow(const std::function<void()>& closeAgain) {
    const QList<Page*> open = pages();
    for (qsizetype i = open.size() - 1; i >= 1; --i) { // the root screen is never left
        Page* page = open[i];
        if (page->isFinished() || !page->hasUnsavedChanges())
            continue;
        for (qsizetype above = open.size() - 1; above > i; --above)
            open[above]->goBack();
        QPointer<Page> guard(page);
        page->requestLeave([this, guard, closeAgain](LeaveAnswer answer) {
            if (answer == LeaveAnswer::stay)
                return;
            if (answer == LeaveAnswer::save && guard) {
                if (!guard->isFinished())
                    return; // the save was refused; the screen says what is missing
                // The window closes once whoever opened the screen has taken the saved result
                // (the page is deleted only then), so the result is stored before the window goes.
                connect(guard, &QObject::destroyed, this, [closeAgain] { closeAgain(); });
                return;
            }
            closeAgain();
        });
        return false;
    }
    return true;
}

void Navigator::retranslateAll() {
    for (Page* page : pages()) {
        QEvent event(QEvent::LanguageChange);
        QCoreApplication::sendEvent(page, &event);
    }
}

} // namespace merivo::ui
