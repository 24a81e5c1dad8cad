#pragma once

#include <functional>

class QAccessibleInterface;
class QMenu;

namespace merivo::ui {

// A pop-up menu is a window of its own, which Qt's accessibility hangs under the application. A
// menu that belongs to a control (a card's "⋮" button, an archive card) is given that control as
// its parent here, so that a screen reader walking up from a menu item meets the control the menu
// was opened from: the same node that lists the menu as its child. The menu's items are its
// children, each named by its text, with "press" choosing it; a sub-menu is its item's child.
// `owner` is asked each time; it may answer nothing once the control is gone.
void setAccessibleOwner(QMenu& menu, std::function<QAccessibleInterface*()> owner);

} // namespace merivo::ui
