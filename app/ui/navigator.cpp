#include "navigator.h"

#include <QCoreApplication>
#include <QEvent>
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
            top->goBack();
    });
}

Navigator::~Navigator() {
    // Pages still open when the window goes away close unanswered; nothing here reacts to that.
    for (Page* page : pages())
        disconnect(page, nullptr, this, nullptr);
}

void Navigator::setRoot(Page* root) {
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
    // The page leaves the stack as soon as it is closed; it is deleted once its result is taken.
    connect(page, &Page::finished, this, [this, page] { remove(page); });
    addWidget(page);
    setCurrentWidget(page);
    // The keyboard starts on the new screen, not on the one underneath.
    page->setFocus(Qt::OtherFocusReason);
}

void Navigator::remove(Page* page) {
    const int index = indexOf(page);
    if (index < 0)
        return;
    // The page itself is deleted by whoever awaits it, once it has resumed (push, pushAndWait).
    removeWidget(page);
    if (QWidget* top = topPage())
        setCurrentWidget(top);
}

QCoro::Task<> Navigator::pushAndWait(Page* page) {
    showPage(page);
    QPointer<Page> guard(page);
    if (!page->isFinished())
        co_await qCoro(page, &Page::finished);
    if (guard)
        guard->deleteLater();
}

void Navigator::retranslateAll() {
    for (Page* page : pages()) {
        QEvent event(QEvent::LanguageChange);
        QCoreApplication::sendEvent(page, &event);
    }
}

} // namespace merivo::ui
