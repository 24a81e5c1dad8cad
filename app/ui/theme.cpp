/*
 * Holds the light scheme's colours as functions and puts them on the application in two ways: a
 * QPalette for what the style draws by itself, and a style sheet for widgets matched by type or
 * object name. Both read the same functions when apply() runs, so a changed colour reaches palette
 * and sheet together. A few tones written straight into the sheet, such as the message bar's,
 * change only there.
 */
#include "theme.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

namespace merivo::ui::theme {

// Tones of the base colour's hue for a light scheme: strong tone for actions, pale tones for containers.
QColor seed() {
    // primary() and the other tones are literals of their own, not computed from this value, so a
    // new base colour means entering each of them again.
    return QColor(0x1E, 0x5A, 0xA8);
}
QColor primary() {
    return QColor(0x1E, 0x5A, 0xA8);
}
QColor onPrimary() {
    return QColor(0xFF, 0xFF, 0xFF);
}
QColor primaryContainer() {
    return QColor(0xD6, 0xE3, 0xFF);
}
QColor onPrimaryContainer() {
    return QColor(0x00, 0x1B, 0x3E);
}
QColor secondaryContainer() {
    return QColor(0xDA, 0xE2, 0xF9);
}
QColor background() {
    return QColor(0xF7, 0xF7, 0xF7);
}
QColor surface() {
    return QColor(0xFF, 0xFF, 0xFF);
}
QColor onSurface() {
    return QColor(0x1A, 0x1C, 0x20);
}
QColor onSurfaceVariant() {
    return QColor(0x44, 0x47, 0x4F);
}
// Serves both as the border of buttons and input fields and as the palette's disabled text, so a
// change for one also shows in the other.
QColor outline() {
    return QColor(0x74, 0x77, 0x7F);
}
QColor outlineVariant() {
    return QColor(0xC4, 0xC6, 0xD0);
}
QColor error() {
    return QColor(0xBA, 0x1A, 0x1A);
}

namespace {

// The object names in the selectors must match those the widgets set, as SectionHeading does with
// sectionHeading; a rule whose name matches nothing has no effect and gives no warning. A selector
// with an object name outranks one with only a type and a state, so QPushButton#filledButton keeps
// its fill under QPushButton:hover and needs a focus rule of its own, in %3 because a %2 ring
// would vanish into the %2 fill.
QString styleSheet() {
    // The numbers stand for the arguments after the string, in order: %1 is background(), written
    // as #f7f7f7, %7 is outlineVariant() and %9 is outline(). Inserting an argument in the middle
    // shifts the meaning of each later number.
    return QStringLiteral(R"(
QWidget#page, QWidget#pageBody, QWidget#pageColumn, QStackedWidget#navigator { background: %1; }
QWidget#titleBar { background: %1; border-bottom: 1px solid %7; }
QLabel#pageTitle { font-size: 20px; font-weight: 600; color: %3; }
QWidget#bottomBar { background: %4; border-top: 1px solid %7; }
QFrame#messageBar { background: #2F3036; border-radius: 8px; }
QLabel#messageText { color: #F1F0F7; padding: 6px 0; font-size: 14px; }
QPushButton#messageAction { color: #A9C7FF; border: none; background: transparent; padding: 6px 12px; }
QPushButton#messageAction:hover { background: #45464F; }
QPushButton#messageAction:focus { border: 2px solid #A9C7FF; }
QLabel#sectionHeading { font-size: 18px; font-weight: 800; color: %3; padding-top: 8px; }
QLabel#hint { color: %6; }
QFrame#card { background: %4; border: 1px solid %7; border-radius: 12px; }
QFrame#card:focus { border: 2px solid %2; }
QAbstractButton#menuCard { background: %4; border: 1px solid %7; border-radius: 16px; }
QAbstractButton#menuCard:hover { background: %8; }
QAbstractButton#menuCard:focus { border: 2px solid %2; }
QLabel#menuCardTitle { font-size: 18px; font-weight: 700; color: %3; }
QLabel#menuCardSubtitle { font-size: 14px; color: %6; }
QLabel#badge { background: %5; border-radius: 24px; }
QLabel#fieldLabel { color: %6; font-size: 13px; font-weight: 600; }
QPushButton { border-radius: 8px; padding: 9px 20px; font-weight: 600; border: 1px solid %9; color: %2; background: transparent; }
QPushButton:hover { background: %8; }
QPushButton:focus { border: 2px solid %2; }
QPushButton:disabled { color: #8F9099; border-color: #DDDEE3; }
QPushButton#filledButton { background: %2; color: white; border: none; }
QPushButton#filledButton:disabled { background: #DDDEE3; color: #8F9099; }
QPushButton#filledButton:focus { border: 2px solid %3; }
QLineEdit, QPlainTextEdit, QComboBox, QSpinBox { background: %4; border: 1px solid %9; border-radius: 8px; padding: 8px; color: %3; font-size: 15px; }
QLineEdit:focus, QPlainTextEdit:focus, QComboBox:focus, QSpinBox:focus { border: 2px solid %2; }
QLineEdit:read-only { background: #EFEFF2; }
QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right; width: 20px; border: none; }
QComboBox::down-arrow { image: none; }
QToolButton { border: none; border-radius: 20px; padding: 6px; }
QToolButton:hover { background: %8; }
QToolButton:focus { background: %5; }
QScrollBar:vertical { background: transparent; width: 12px; margin: 2px; }
QScrollBar::handle:vertical { background: %9; border-radius: 4px; min-height: 32px; margin: 0 2px; }
QScrollBar::handle:vertical:hover { background: %3; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }
QScrollBar:horizontal { background: transparent; height: 12px; margin: 2px; }
QScrollBar::handle:horizontal { background: %9; border-radius: 4px; min-width: 32px; margin: 2px 0; }
QScrollBar::handle:horizontal:hover { background: %3; }
QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; }
QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: transparent; }
)")
        .arg(background().name(), primary().name(), onSurface().name(), surface().name(), primaryContainer().name(),
             onSurfaceVariant().name(), outlineVariant().name(), QStringLiteral("#EAF0FB"), outline().name());
}

} // namespace

void apply(QApplication& application) {
    // Fusion is drawn by Qt itself and follows the palette, which native styles may do only in
    // part. The application takes ownership of the style.
    application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette palette;
    palette.setColor(QPalette::Window, background());
    palette.setColor(QPalette::WindowText, onSurface());
    palette.setColor(QPalette::Base, surface());
    palette.setColor(QPalette::AlternateBase, background());
    palette.setColor(QPalette::Text, onSurface());
    palette.setColor(QPalette::PlaceholderText, onSurfaceVariant());
    palette.setColor(QPalette::Button, surface());
    palette.setColor(QPalette::ButtonText, primary());
    palette.setColor(QPalette::Highlight, primary());
    palette.setColor(QPalette::HighlightedText, onPrimary());
    // Tooltips are inverted: light text on the dark onSurface().
    palette.setColor(QPalette::ToolTipBase, onSurface());
    palette.setColor(QPalette::ToolTipText, background());
    palette.setColor(QPalette::Link, primary());
    // Setting a role without a group covers the disabled state too, so these two lines have to
    // follow the general ones: disabled text is first onSurface() and then becomes outline().
    palette.setColor(QPalette::Disabled, QPalette::Text, outline());
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, outline());
    application.setPalette(palette);
    application.setStyleSheet(styleSheet());
}

} // namespace merivo::ui::theme
