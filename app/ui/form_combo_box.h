#pragma once

#include <QComboBox>
#include <QWheelEvent>

namespace merivo::ui {

// A drop-down that the mouse wheel passes over unless it has the keyboard: scrolling down a long
// form must never switch the currency, a unit or the interface language on the way.
class FormComboBox : public QComboBox {
public:
    explicit FormComboBox(QWidget* parent = nullptr)
        : QComboBox(parent) {
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void wheelEvent(QWheelEvent* event) override {
        if (!hasFocus()) {
            event->ignore(); // the screen scrolls instead
            return;
        }
        QComboBox::wheelEvent(event);
    }
};

} // namespace merivo::ui
