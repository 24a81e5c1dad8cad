#pragma once

#include <QIcon>
#include <QString>

class QPushButton;
class QWidget;

namespace merivo::ui {

// A wide filled button in the theme's primary colour, with its icon in white.
QPushButton* filledButton(const QIcon& icon, const QString& text);

// A bar for the bottom of a screen holding one wide button.
QWidget* bottomBarWith(QWidget* button);

} // namespace merivo::ui
