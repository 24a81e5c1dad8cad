#include "menu_button.h"

#include "icons.h"
#include "owned_menu_accessible.h"

#include "core/catalogue.h"

#include <QAccessibleWidget>
#include <QMenu>
#include <QPointer>

#include <algorithm>
#include <mutex>

namespace merivo::ui {

namespace {

class MenuButtonAccessible : public QAccessibleWidget {
public:
    explicit MenuButtonAccessible(MenuButton* button)
        : QAccessibleWidget(button, QAccessible::ButtonMenu) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.hasPopup = true;
        state.expanded = button()->popupMenu()->isVisible();
        state.collapsed = !state.expanded;
        return state;
    }

    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(button()->popupMenu()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == button()->popupMenu() ? 0 : -1;
    }

    QStringList actionNames() const override { return {pressAction(), showMenuAction()}; }
    QString localizedActionName(const QString&) const override { return text::trc("showMenu"); }
    QString localizedActionDescription(const QString&) const override { return text::trc("showMenu"); }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& action) override {
        if (!button()->isEnabled() || (action != pressAction() && action != showMenuAction()))
            return;
        // After the call has returned: the caller is the screen reader, waiting for an answer.
        QMetaObject::invokeMethod(
            button(), [shown = button()] { shown->showPopupMenu(); }, Qt::QueuedConnection);
    }

private:
    MenuButton* button() const { return static_cast<MenuButton*>(widget()); }
};

QAccessibleInterface* menuButtonAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("QToolButton")) {
        if (auto* button = dynamic_cast<MenuButton*>(object))
            return new MenuButtonAccessible(button);
    }
    return nullptr;
}

} // namespace

MenuButton::MenuButton(QWidget* parent)
    : QToolButton(parent)
    , m_menu(new QMenu(this)) {
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(menuButtonAccessible); });
    setAccessibleOwner(*m_menu, [button = QPointer<MenuButton>(this)] {
        return button ? QAccessible::queryAccessibleInterface(button.data()) : nullptr;
    });
    setIcon(icons::more());
    connect(this, &QToolButton::clicked, this, &MenuButton::showPopupMenu);
    // A choice closes the menu also when a screen reader made it, without the pointer.
    connect(m_menu, &QMenu::triggered, m_menu, &QMenu::close);
}

void MenuButton::showPopupMenu() {
    if (m_menu->isVisible() || m_menu->isEmpty())
        return;
    m_menu->popup(popupPosition());
}

QPoint MenuButton::popupPosition() const {
    // Under the part of the button the user sees: a card half scrolled out of its list would
    // otherwise open the menu under its hidden half, over the bottom bar or below the window.
    const QRect seen = visibleRegion().boundingRect();
    const QRect local = seen.isEmpty() ? rect() : seen;
    const QRect anchor(mapToGlobal(local.topLeft()), local.size());
    const QWidget* top = window();
    const QRect area(top->mapToGlobal(QPoint(0, 0)), top->size());
    const QSize menu = m_menu->sizeHint();

    QPoint at(anchor.left(), anchor.bottom() + 1);
    // Above the button when the window has no room below it but has above.
    if (at.y() + menu.height() > area.bottom() + 1 && anchor.top() - menu.height() >= area.top())
        at.setY(anchor.top() - menu.height());
    // Never beyond the window's edges where the menu fits inside it (the screen's edges Qt keeps).
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - menu.width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - menu.height())));
    return at;
}

} // namespace merivo::ui
