/*
 * Gives chosen menus an accessibility interface that names a control as their parent and their
 * actions as their children. setAccessibleOwner leaves the owner callback in a child object of the
 * menu and installs a factory with Qt. When Qt asks for a menu's interface, the factory looks for
 * that child and answers with an OwnedMenuAccessible, or with nothing for a menu that has none.
 * That interface makes one MenuItemAccessible per action on demand and registers it with Qt, which
 * hands it back on later questions.
 */
#include "owned_menu_accessible.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>

#include <mutex>

namespace merivo::ui {

namespace {

// Kept as the menu's child, so it lives exactly as long as the menu.
class MenuOwner : public QObject {
public:
    MenuOwner(QMenu& menu, std::function<QAccessibleInterface*()> owner)
        : QObject(&menu)
        , m_owner(std::move(owner)) {
        // ownerOf finds the object by this name, so the two strings must stay equal.
        setObjectName(QStringLiteral("accessibleOwner"));
    }
    QAccessibleInterface* owner() const { return m_owner ? m_owner() : nullptr; }

private:
    std::function<QAccessibleInterface*()> m_owner;
};

// MenuOwner has no Q_OBJECT, so findChild cannot search for its type; it is found by name and then
// checked by the cast. Looking at direct children only keeps the owner of a sub-menu from being
// taken for this menu's.
MenuOwner* ownerOf(const QMenu& menu) {
    return dynamic_cast<MenuOwner*>(
        menu.findChild<QObject*>(QStringLiteral("accessibleOwner"), Qt::FindDirectChildrenOnly));
}

// "&Delete" as a screen reader says it: the mnemonic marks dropped, "&&" kept as one "&".
QString withoutMnemonics(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skips the mark and keeps the character after it, so "Save && &Close" becomes "Save &
        // Close". A single "&" at the very end has nothing to mark and stays.
        if (text.at(i) == u'&' && i + 1 < text.size())
            ++i;
        result.append(text.at(i));
    }
    return result;
}

// One entry of an owned menu.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    MenuItemAccessible(QMenu* menu, QAction* action)
        : m_menu(menu)
        , m_action(action) {}

    // Both pointers turn null when their object is deleted, so an interface that outlives its menu
    // or action reports itself invalid.
    bool isValid() const override { return m_menu && m_action; }
    QObject* object() const override { return m_action; }
    QWindow* window() const override { return m_menu ? m_menu->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_menu); }

    int childCount() const override { return subMenu() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 && subMenu() ? QAccessible::queryAccessibleInterface(subMenu()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && subMenu() && child->object() == subMenu() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override {
        if (!isValid())
            return {};
        if (kind == QAccessible::Name)
            return withoutMnemonics(m_action->text());
        if (kind == QAccessible::Accelerator)
            return m_action->shortcut().toString(QKeySequence::NativeText);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!isValid())
            return {};
        // The menu gives the entry's place in its own coordinates, while accessibility works in
        // screen coordinates.
        const QRect entry = m_menu->actionGeometry(m_action);
        return {m_menu->mapToGlobal(entry.topLeft()), entry.size()};
    }
    QAccessible::Role role() const override {
        return m_action && m_action->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        // An entry counts as invisible while its menu is closed, even if the action itself is
        // visible.
        state.invisible = !m_action->isVisible() || !m_menu->isVisible();
        state.disabled = !m_action->isEnabled();
        state.focusable = m_action->isEnabled() && !m_action->isSeparator();
        // The keyboard highlight of a menu is its active action, not a focused widget, so that is
        // what counts as focus here.
        state.focused = m_menu->activeAction() == m_action;
        state.checkable = m_action->isCheckable();
        state.checked = m_action->isChecked();
        state.hasPopup = subMenu() != nullptr;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast matters: the action interface is the second base class and lies at another
        // address than the object's start, which a void pointer could not correct later.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override {
        if (!isValid() || m_action->isSeparator())
            return {};
        // An entry with a sub-menu offers to open it, the others offer to be pressed. doAction
        // accepts just the name given here.
        return {subMenu() ? showMenuAction() : pressAction()};
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& action) override {
        if (!isValid() || !m_action->isEnabled() || !actionNames().contains(action))
            return;
        // After the call has returned: the caller is the screen reader, waiting for an answer, and
        // the choice may close the menu and remove what it was opened from.
        QMetaObject::invokeMethod(
            m_action.data(),
            [menu = m_menu, chosen = m_action] {
                // The action is the context of the queued call, so Qt drops the call if the action
                // is deleted first and chosen is not null here. The menu has no such cover and is
                // tested.
                if (chosen->menu() && menu)
                    menu->setActiveAction(chosen); // opens the sub-menu
                else
                    chosen->trigger();
            },
            Qt::QueuedConnection);
    }

private:
    QMenu* subMenu() const { return m_action ? m_action->menu() : nullptr; }

    QPointer<QMenu> m_menu;
    QPointer<QAction> m_action;
};

// The interface of a menu that has an owner. Its child indexes are positions in the menu's
// actions() list, separators and hidden actions included; counting, fetching and looking up
// children must all keep to that list. What is not overridden comes from QAccessibleWidget.
class OwnedMenuAccessible : public QAccessibleWidget {
public:
    explicit OwnedMenuAccessible(QMenu* menu)
        : QAccessibleWidget(menu, QAccessible::PopupMenu) {}

    QAccessibleInterface* parent() const override {
        const MenuOwner* owner = ownerOf(*menu());
        QAccessibleInterface* control = owner ? owner->owner() : nullptr;
        // Without a control to name, because the callback is empty or the control is gone, the
        // menu falls back to the parent Qt would report.
        return control ? control : QAccessibleWidget::parent();
    }

    int childCount() const override { return int(menu()->actions().size()); }
    QAccessibleInterface* child(int index) const override {
        // value() gives null for an index out of range, where at() would not allow one.
        QAction* action = menu()->actions().value(index);
        if (!action)
            return nullptr;
        // An entry's interface is kept with its action and goes when the action goes.
        if (QAccessibleInterface* known = QAccessible::queryAccessibleInterface(action))
            return known;
        auto* entry = new MenuItemAccessible(menu(), action);
        // Registering hands the interface to Qt and files it under the action. Without it the
        // query above would find nothing, and each call would make another interface for the same
        // entry.
        QAccessible::registerAccessibleInterface(entry);
        return entry;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        auto* action = child ? qobject_cast<QAction*>(child->object()) : nullptr;
        // An action that is not in this menu gives -1, as does a child that is no action.
        return action ? int(menu()->actions().indexOf(action)) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        QAction* action = menu()->actionAt(menu()->mapFromGlobal(QPoint(x, y)));
        return action ? child(int(menu()->actions().indexOf(action))) : nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        QAction* active = menu()->activeAction();
        return active ? child(int(menu()->actions().indexOf(active))) : nullptr;
    }
    QString text(QAccessible::Text kind) const override {
        // A name set on the menu wins; otherwise its title is read without the mnemonic marks.
        if (kind == QAccessible::Name && menu()->accessibleName().isEmpty())
            return withoutMnemonics(menu()->title());
        return QAccessibleWidget::text(kind);
    }

private:
    QMenu* menu() const { return static_cast<QMenu*>(widget()); }
};

QAccessibleInterface* ownedMenuAccessible(const QString& className, QObject* object) {
    // Qt asks with the object's own class name and then with those of its base classes, so a
    // subclass of QMenu arrives here as "QMenu" too. A null answer lets Qt go on to its other
    // factories.
    if (className != QLatin1String("QMenu"))
        return nullptr;
    auto* menu = qobject_cast<QMenu*>(object);
    return menu && ownerOf(*menu) ? new OwnedMenuAccessible(menu) : nullptr;
}

} // namespace

void setAccessibleOwner(QMenu& menu, std::function<QAccessibleInterface*()> owner) {
    static std::once_flag installed;
    // One factory serves all menus, since it tells the owned ones by their MenuOwner child.
    std::call_once(installed, [] { QAccessible::installFactory(ownedMenuAccessible); });
    // The former owner goes first: two children of the same name would leave it open which one
    // ownerOf finds.
    delete ownerOf(menu);
    new MenuOwner(menu, std::move(owner));
    // Qt may have made the menu's interface already (when it was created while a screen reader
    // listened): that one goes, and the next question makes the owned one.
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(&menu);
    // The query runs with the owner in place, so a menu that had no interface gets the owned one
    // right here and keeps it. Only one made earlier by Qt fails the cast and is deleted.
    if (made && !dynamic_cast<OwnedMenuAccessible*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace merivo::ui
