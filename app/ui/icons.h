#pragma once

#include <QColor>
#include <QIcon>

// The program's icons, drawn as simple line figures so that they stay sharp at every size and
// need no icon theme on the user's machine.
namespace merivo::ui::icons {

QIcon back();
QIcon settings();
QIcon add();
QIcon folder();
QIcon priceTag();
QIcon chevronRight();
QIcon document();
QIcon eye();
QIcon save();
QIcon edit();
QIcon remove(); // a bin
QIcon more();   // three dots, for pop-up menus
QIcon listCheck();
QIcon selectAll();
QIcon addPhoto();
QIcon close();
QIcon list();
QIcon dragHandle();
QIcon print();
QIcon image();
QIcon email();
QIcon pdf();
QIcon fit();
QIcon search();
QIcon duplicate(); // two sheets, one over the other

// The icon in a given colour (badges on coloured backgrounds).
QIcon tinted(const QIcon& icon, const QColor& colour);

} // namespace merivo::ui::icons
