#pragma once

// Finding and working the controls of a screen the way a user (and a screen reader) does: by
// their accessible names.

#include <QComboBox>
#include <QWidget>

#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace merivo::test {

template <typename T = QWidget> T* named(const QWidget* root, const QString& name) {
    for (T* widget : root->findChildren<T*>()) {
        if (widget->accessibleName() == name)
            return widget;
    }
    return nullptr;
}

// Whether a control of that name is shown on the screen.
inline bool shows(const QWidget* root, const QString& name) {
    const QWidget* widget = named(root, name);
    return widget && widget->isVisibleTo(root);
}

// Picks an entry of a drop-down as the user does, which also reports the choice.
inline void choose(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    emit box->activated(index);
}

} // namespace merivo::test
