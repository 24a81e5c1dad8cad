#pragma once

#include <QWidget>

class QLabel;

namespace merivo::settings {

// A form control with its label above it and an optional grey note below. The label is also the
// control's accessible name, so screen readers announce the field by what it asks for.
class LabelledField : public QWidget {
    Q_OBJECT
public:
    LabelledField(const QString& label, QWidget* control, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    // An empty note hides it.
    void setNote(const QString& note);
    QWidget* control() const { return m_control; }

private:
    QLabel* m_label;
    QLabel* m_note;
    QWidget* m_control;
};

} // namespace merivo::settings
