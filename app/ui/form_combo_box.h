#pragma once

#include <QComboBox>
#include <QWheelEvent>

namespace merivo::ui {

// A drop-down that the mouse wheel passes over unless it has the keyboard: scrolling down a long
// form must never switch the currency, a unit or the interface language on the way. A screen
// reader hears it by its label (its accessible name) and then its value; Qt on Linux would name a
// drop-down by its value alone.
class FormComboBox : public QComboBox {
public:
    explicit FormComboBox(QWidget* parent = nullptr);

protected:
    // The drop-down's arrow, drawn in the theme's colour inside the rounded field (the style sheet
    // has no shape for it).
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override {
        if (!hasFocus()) {
            event->ignore(); // the screen scrolls instead
            return;
        }
        QComboBox::wheelEvent(event);
    }
};

} // namespace merivo::ui
