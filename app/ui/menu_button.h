#pragma once

#include <QToolButton>

class QMenu;

namespace merivo::ui {

// The "⋮" button of a card. A click, Space or the card's menu key shows its menu under it without
// waiting for the choice (the screen goes on running, and a screen reader's "press" returns at
// once). A screen reader finds the menu, with its items, as the button's one child, and the button
// as the menu's parent.
// The menu belongs to the button: a choice that removes the button's card must reach its receiver
// queued, after the menu has finished delivering it.
class MenuButton : public QToolButton {
public:
    explicit MenuButton(QWidget* parent = nullptr);

    QMenu* popupMenu() const { return m_menu; }
    void showPopupMenu();

private:
    // Where the menu's top left goes: beside the part of the button in view, inside the window.
    QPoint popupPosition() const;

    QMenu* m_menu;
};

} // namespace merivo::ui
