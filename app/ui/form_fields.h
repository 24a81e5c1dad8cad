#pragma once

#include <QCheckBox>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace merivo::ui {

// The form fields of every editing screen (offers, items, settings, price entries), so that they
// look and read alike.

// A form field as the editing screens show it: a small label above the control and an optional
// note under it. The control carries the label as its accessible name and the note as its
// accessible description, so screen readers (and the end-to-end tests) find every field by the
// text the user sees.
class FieldFrame : public QWidget {
    Q_OBJECT
public:
    QWidget* control() const { return m_control; }
    void setLabel(const QString& label);
    QString label() const;
    // Hides the label above the control where a heading right above says the same; the control
    // keeps it as its accessible name.
    void setLabelShown(bool shown);
    // An empty note hides the note line.
    void setNote(const QString& note);
    QString note() const;

protected:
    explicit FieldFrame(QWidget* parent);
    void setControl(QWidget* control, QWidget* row = nullptr);

private:
    QVBoxLayout* m_column;
    QLabel* m_label;
    QLabel* m_note;
    QWidget* m_control = nullptr;
    bool m_labelShown = true;
};

// Any control the screen made itself (a line edit, a drop-down, a spin box …) as a form field.
class LabelledField : public FieldFrame {
    Q_OBJECT
public:
    LabelledField(const QString& label, QWidget* control, QWidget* parent = nullptr);
};

// A single-line text field with an optional suffix ("%") and hint (placeholder).
class LineField : public FieldFrame {
    Q_OBJECT
public:
    explicit LineField(QWidget* parent = nullptr);
    QLineEdit* edit() const { return m_edit; }
    QString text() const;
    void setText(const QString& text);
    void setSuffix(const QString& suffix);
    void setHint(const QString& hint);
    // Numbers only: the input method shows a decimal keypad where there is one.
    void setDecimal();
    // Enter moves the keyboard to the next field instead of doing nothing.
    void setEnterMovesOn();

private:
    QLineEdit* m_edit;
    QLabel* m_suffix;
};

// A multi-line text field, `lines` lines high.
class NoteField : public FieldFrame {
    Q_OBJECT
public:
    explicit NoteField(int lines, QWidget* parent = nullptr);
    QPlainTextEdit* edit() const { return m_edit; }
    QString text() const;
    void setText(const QString& text);

private:
    QPlainTextEdit* m_edit;
};

// A drop-down whose entries carry stored values ("EUR", "Materijal" …) and show translated texts.
class ChoiceField : public FieldFrame {
    Q_OBJECT
public:
    explicit ChoiceField(QWidget* parent = nullptr);
    QComboBox* combo() const { return m_combo; }
    void addChoice(const QString& value, const QString& shown);
    void setChoiceText(const QString& value, const QString& shown);
    // The value of the entry shown; empty when none is.
    QString value() const;
    // Shows the entry with this value, or no entry when there is none.
    void setValue(const QString& value);

signals:
    // The user (not the program) chose an entry.
    void chosen(const QString& value);

private:
    QComboBox* m_combo;
};

// A read-only box with a label: the offer's date and time.
class ReadOnlyField : public FieldFrame {
    Q_OBJECT
public:
    explicit ReadOnlyField(QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const;

private:
    QLineEdit* m_box;
};

// An on/off switch with its title at the leading side; a check box to screen readers.
class SwitchRow : public QCheckBox {
    Q_OBJECT
public:
    explicit SwitchRow(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

} // namespace merivo::ui
