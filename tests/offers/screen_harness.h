#pragma once

// What the offer screen tests share: a window with a navigator to push the screen under test on,
// a way to await its result as the opener would, and lookups by accessible name, the way a user
// (and a screen reader) finds a control by the text it shows.

#include "core/app_language.h"
#include "ui/navigator.h"
#include "ui/page.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <optional>
#include <ostream>

// Readable texts in test failures.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace merivo::test {

template <typename Result> struct Outcome {
    bool done = false;
    std::optional<Result> result;
};

class ScreenHarness {
public:
    ScreenHarness() {
        auto* layout = new QVBoxLayout(&m_window);
        layout->setContentsMargins(0, 0, 0, 0);
        m_navigator = new ui::Navigator(&m_window);
        layout->addWidget(m_navigator);
        m_navigator->setRoot(new ui::Page);
        m_window.resize(900, 800);
        m_window.show();
    }

    ui::Navigator& navigator() { return *m_navigator; }
    ui::Page* top() const { return m_navigator->topPage(); }
    template <typename PageType> PageType* topAs() const { return qobject_cast<PageType*>(top()); }

    // Pushes `page` and records its result once it closes, as the screen that opens it would.
    template <typename Result> std::shared_ptr<Outcome<Result>> launch(ui::ResultPage<Result>* page) {
        auto outcome = std::make_shared<Outcome<Result>>();
        await<Result>(*m_navigator, page, outcome);
        settle(); // laid out, as the user first sees it
        return outcome;
    }

    // Pushes a screen that hands nothing back, as the screen that opens it would.
    void open(ui::Page* page) {
        waitForClose(*m_navigator, page);
        settle();
    }

    // Lets deferred deletions and queued work run.
    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

private:
    template <typename Result>
    static QCoro::Task<> await(ui::Navigator& navigator, ui::ResultPage<Result>* page,
                               std::shared_ptr<Outcome<Result>> outcome) {
        outcome->result = co_await navigator.push<Result>(page);
        outcome->done = true;
    }

    static QCoro::Task<> waitForClose(ui::Navigator& navigator, ui::Page* page) {
        co_await navigator.pushAndWait(page);
    }

    QWidget m_window;
    ui::Navigator* m_navigator;
};

// The name a screen reader announces for `widget`.
inline QString accessibleNameOf(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// The first widget of type W under `root` that a screen reader announces as `name`.
template <typename W> W* byName(const QWidget* root, const QString& name) {
    for (W* widget : root->findChildren<W*>()) {
        // A drop-down announces its value as its name; its label is on the widget.
        if (accessibleNameOf(widget) == name || widget->accessibleName() == name)
            return widget;
    }
    return nullptr;
}

template <typename W> W* byName(const QWidget* root, const char* name) {
    return byName<W>(root, QString::fromUtf8(name));
}

// Replaces the text of a field by typing, as a user would.
inline void retype(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

inline void click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

// Chooses the entry with `text` in the pop-up menu that is open.
inline bool chooseInMenu(const QString& text) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu)
        return false;
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            action->trigger();
            menu->close();
            return true;
        }
    }
    return false;
}

// Sets the interface language for a scope and puts the previous one back afterwards.
class LanguageScope {
public:
    explicit LanguageScope(AppLanguage language)
        : m_previous(currentAppLanguage) {
        currentAppLanguage = language;
    }
    ~LanguageScope() { currentAppLanguage = m_previous; }

private:
    AppLanguage m_previous;
};

} // namespace merivo::test
