/*
 * Presents the painted list of offers to screen readers, which could not otherwise tell one card
 * from the next because cards are not widgets. The view's constructor installs a factory, through
 * which Qt obtains the list's interface; that interface creates one card interface per row on
 * request and keeps its id for reuse. A card reads its name, place and state from the view and
 * model at the moment it is asked, and its actions come back as the view's signals. The view also
 * remembers the menu last shown and its row, from which a card finds its child.
 */
#include "archive_list_view.h"

#include "core/catalogue.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QMenu>
#include <QPersistentModelIndex>

#include <mutex>

namespace merivo {

namespace {

// One offer card as a screen reader meets it: an item of the list named by the card's lines,
// "press" (its default action) opening the offer and "show menu" showing the card's menu.
class ArchiveCardAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // Holds the view and the index weakly: m_list reads as null once the view is destroyed, and
    // the persistent index turns invalid when its row goes or the model is reset. A card still
    // held by a screen reader then fails isValid() and gives empty answers.
    ArchiveCardAccessible(ArchiveListView* list, const QModelIndex& index)
        : m_list(list)
        , m_index(index) {}

    const QPersistentModelIndex& index() const { return m_index; }
    ArchiveListView* list() const { return m_list; }

    bool isValid() const override { return m_list && m_index.isValid(); }
    // A card has no QObject behind it, which is why the list registers it by hand and deletes it
    // by id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_list ? m_list->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_list); }

    int childCount() const override { return menu() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 && menu() ? QAccessible::queryAccessibleInterface(menu()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // Compared by the object behind the interface, as a menu is a widget and has one.
        return child && menu() && child->object() == menu() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override {
        if (!isValid() || kind != QAccessible::Name)
            return {};
        // The name is the model's AccessibleTextRole, which joins title, status, date and any
        // client and object lines with commas.
        return m_index.data(Qt::AccessibleTextRole).toString();
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!isValid())
            return {};
        // visualRect() is relative to the viewport, not to the list's frame, so the viewport does
        // the mapping. childAt() of the list does the reverse.
        const QRect card = m_list->visualRect(m_index);
        return {m_list->viewport()->mapToGlobal(card.topLeft()), card.size()};
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid())
            return state;
        state.focusable = true;
        state.selectable = true;
        state.hasPopup = true;
        // The same test as the list's focusChild(): the keyboard focus is on the list itself, and
        // the current index says which card has it.
        state.focused = m_list->hasFocus() && m_list->currentIndex() == m_index;
        // A view without a model has no selection model yet.
        state.selected = m_list->selectionModel() && m_list->selectionModel()->isSelected(m_index);
        // Cards scrolled out of the list are not on the screen (as Qt's own list cells).
        state.invisible = !m_list->isVisible() || !m_list->viewport()->rect().intersects(m_list->visualRect(m_index));
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast moves the pointer to the action base. With two base classes its address differs
        // from that of the card, and the caller receives only a void pointer.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction(), showMenuAction()}; }
    QString localizedActionName(const QString& action) const override {
        return text::trc(action == pressAction() ? "openEdit" : "showMenu");
    }
    QString localizedActionDescription(const QString& action) const override { return localizedActionName(action); }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& action) override {
        if (!isValid())
            return;
        const int row = m_index.row();
        // After the call has returned: the caller is the screen reader, waiting for an answer.
        ArchiveListView* list = m_list;
        // The list is also the context object of the queued call, so the call is dropped if the
        // list is destroyed before it runs.
        if (action == pressAction())
            QMetaObject::invokeMethod(
                list, [list, row] { emit list->openRequested(row); }, Qt::QueuedConnection);
        else if (action == showMenuAction())
            QMetaObject::invokeMethod(
                list, [list, row] { emit list->menuRequested(row); }, Qt::QueuedConnection);
    }

private:
    QMenu* menu() const { return isValid() ? m_list->shownMenu(m_index.row()) : nullptr; }

    QPointer<ArchiveListView> m_list;
    QPersistentModelIndex m_index;
};

// The list: its children are the cards, one per row shown.
class ArchiveListAccessible : public QAccessibleWidget {
public:
    explicit ArchiveListAccessible(ArchiveListView* list)
        : QAccessibleWidget(list, QAccessible::List) {}

    ~ArchiveListAccessible() override {
        // Registered cards stay in Qt's own table until they are deleted by id, so they have to be
        // removed along with their list.
        for (const QAccessible::Id id : std::as_const(m_cards))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return list()->model() ? list()->model()->rowCount() : 0; }

    QAccessibleInterface* child(int row) const override {
        if (row < 0 || row >= childCount())
            return nullptr;
        const QModelIndex index = list()->model()->index(row, 0);
        // A card keeps the offer it was made for; after the rows changed, a row gets a new one.
        if (const auto found = m_cards.constFind(row); found != m_cards.cend()) {
            // The lookup goes through the id, not a stored pointer, so a card that is no longer
            // registered comes back as null and is made again. After a model reset the old card's
            // index is invalid, differs from the new one and leads to a replacement too.
            auto* card = static_cast<ArchiveCardAccessible*>(QAccessible::accessibleInterface(*found));
            if (card && card->index() == index)
                return card;
            QAccessible::deleteAccessibleInterface(*found);
        }
        auto* card = new ArchiveCardAccessible(list(), index);
        m_cards.insert(row, QAccessible::registerAccessibleInterface(card));
        return card;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        // The cast gives null for a foreign interface. A card of another list, or one whose row is
        // gone, also yields -1.
        const auto* card = dynamic_cast<const ArchiveCardAccessible*>(child);
        return card && card->list() == list() && card->index().isValid() ? card->index().row() : -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        const QModelIndex index = list()->indexAt(list()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? child(index.row()) : nullptr;
    }

    QAccessibleInterface* focusChild() const override {
        if (!list()->hasFocus() || !list()->currentIndex().isValid())
            return nullptr;
        return child(list()->currentIndex().row());
    }

private:
    ArchiveListView* list() const { return static_cast<ArchiveListView*>(widget()); }

    // Row to registered id, with at most one card per row. It is mutable because child() is const
    // and fills it on demand.
    mutable QHash<int, QAccessible::Id> m_cards;
};

QAccessibleInterface* archiveListAccessible(const QString& className, QObject* object) {
    // Returning null for other class names lets Qt go on to its other factories.
    if (className == QLatin1String(ArchiveListView::staticMetaObject.className()))
        return new ArchiveListAccessible(static_cast<ArchiveListView*>(object));
    return nullptr;
}

} // namespace

ArchiveListView::ArchiveListView(QWidget* parent)
    : ui::ColumnListView(parent) {
    // Factories are installed for the whole application, so one is enough however many views are
    // made.
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(archiveListAccessible); });
}

void ArchiveListView::setShownMenu(QMenu* menu, int row) {
    m_menu = menu;
    m_menuRow = row;
}

QMenu* ArchiveListView::shownMenu(int row) const {
    // Visibility is asked each time, so a hidden menu stops being a child without another
    // setShownMenu() call. A deleted menu reads as null.
    return m_menu && m_menu->isVisible() && row == m_menuRow ? m_menu.data() : nullptr;
}

} // namespace merivo
