/*
 * Stacks a caption, a control and a note in one column and copies both texts into the control's
 * accessible name and description, so what is shown and what is announced change together.
 */
#include "labelled_field.h"

#include <QLabel>
#include <QVBoxLayout>

namespace merivo::settings {

LabelledField::LabelledField(const QString& label, QWidget* control, QWidget* parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
    , m_note(new QLabel(this))
    , m_control(control) {
    m_label->setTextFormat(Qt::PlainText);
    m_label->setBuddy(control);
    m_label->setObjectName(QStringLiteral("fieldLabel")); // the look every form's labels share
    m_note->setObjectName(QStringLiteral("hint"));
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);
    m_note->hide();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(m_label);
    // Adding the control to this layout makes the field its parent, so the control is deleted
    // together with the field.
    column->addWidget(control);
    column->addWidget(m_note);
    setLabel(label);
}

void LabelledField::setLabel(const QString& label) {
    m_label->setText(label);
    m_control->setAccessibleName(label);
}

void LabelledField::setNote(const QString& note) {
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
    m_control->setAccessibleDescription(note);
}

} // namespace merivo::settings
