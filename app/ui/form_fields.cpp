/*
 * Builds the form fields on one shared frame, a column of label, control and note. Each field type
 * creates its control in its constructor and hands it to the frame there; this has to come before
 * a label or note is set, since earlier texts would not reach the control's accessibility texts.
 * Values live in the Qt widgets themselves, and the getters read them back from there. The switch
 * stands apart: it keeps the check box's state handling and replaces its size, hit area and
 * painting.
 */
#include "form_fields.h"

#include "form_combo_box.h"
#include "icons.h"
#include "theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace merivo::ui {

namespace {

// Enter in a field moves the keyboard on, as the Tab key would.
class EnterMovesOn : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                auto* widget = static_cast<QWidget*>(watched);
                if (QWidget* next = widget->nextInFocusChain()) {
                    // The focus chain is a ring, so the walk ends at the starting field at the
                    // latest. Hidden and disabled widgets and those that take focus by click alone
                    // are skipped.
                    while (next != widget &&
                           !(next->focusPolicy() & Qt::TabFocus && next->isVisible() && next->isEnabled()))
                        next = next->nextInFocusChain();
                    next->setFocus(Qt::TabFocusReason);
                }
                // The key is used up here: neither the field itself nor a dialog's default button
                // gets it.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

FieldFrame::FieldFrame(QWidget* parent)
    : QWidget(parent) {
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(4);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("fieldLabel"));
    m_label->setTextFormat(Qt::PlainText);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("hint"));
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);
    m_note->hide();
    m_column->addWidget(m_label);
    m_column->addWidget(m_note);
}

void FieldFrame::setControl(QWidget* control, QWidget* row) {
    m_control = control;
    // Index 1 lies between the label and the note. When a row is given, the whole row goes there,
    // while the buddy and the accessible texts still belong to the control inside it.
    m_column->insertWidget(1, row ? row : control);
    m_label->setBuddy(control);
}

void FieldFrame::setLabel(const QString& label) {
    m_label->setText(label);
    // The remembered flag keeps a label hidden by setLabelShown(false) out of sight when its text
    // changes later.
    m_label->setVisible(m_labelShown && !label.isEmpty());
    if (m_control)
        m_control->setAccessibleName(label);
}

void FieldFrame::setLabelShown(bool shown) {
    m_labelShown = shown;
    m_label->setVisible(shown && !m_label->text().isEmpty());
}

QString FieldFrame::label() const {
    return m_label->text();
}

void FieldFrame::setNote(const QString& note) {
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
    if (m_control)
        m_control->setAccessibleDescription(note);
}

QString FieldFrame::note() const {
    return m_note->text();
}

LabelledField::LabelledField(const QString& label, QWidget* control, QWidget* parent)
    : FieldFrame(parent) {
    setControl(control);
    setLabel(label);
}

LineField::LineField(QWidget* parent)
    : FieldFrame(parent) {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_edit = new QLineEdit(row);
    m_suffix = new QLabel(row);
    m_suffix->hide();
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_suffix);
    setControl(m_edit, row);
}

QString LineField::text() const {
    return m_edit->text();
}
void LineField::setText(const QString& text) {
    m_edit->setText(text);
}

void LineField::setSuffix(const QString& suffix) {
    m_suffix->setText(suffix);
    m_suffix->setVisible(!suffix.isEmpty());
}

void LineField::setHint(const QString& hint) {
    m_edit->setPlaceholderText(hint);
}

void LineField::setDecimal() {
    m_edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
}

void LineField::setEnterMovesOn() {
    m_edit->installEventFilter(new EnterMovesOn(m_edit));
}

NoteField::NoteField(int lines, QWidget* parent)
    : FieldFrame(parent) {
    m_edit = new QPlainTextEdit(this);
    m_edit->setTabChangesFocus(true);
    const int lineHeight = m_edit->fontMetrics().lineSpacing();
    // Three lines at a line spacing of 16 give 3 * 16 + 24 = 72 pixels; longer text scrolls
    // inside.
    m_edit->setFixedHeight(lines * lineHeight + 24);
    m_edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed); // no room taken from a tall window
    setControl(m_edit);
}

QString NoteField::text() const {
    return m_edit->toPlainText();
}
void NoteField::setText(const QString& text) {
    m_edit->setPlainText(text);
}

ChoiceField::ChoiceField(QWidget* parent)
    : FieldFrame(parent) {
    m_combo = new ui::FormComboBox(this);
    setControl(m_combo);
    // Qt sends activated for the user's choices alone, so neither setValue nor the first
    // addChoice, which also moves the current index, reports one. It comes too when the entry
    // already shown is picked again, so chosen can repeat a value.
    connect(m_combo, &QComboBox::activated, this,
            [this](int index) { emit chosen(m_combo->itemData(index).toString()); });
}

void ChoiceField::addChoice(const QString& value, const QString& shown) {
    m_combo->addItem(shown, value);
}

void ChoiceField::setChoiceText(const QString& value, const QString& shown) {
    const int index = m_combo->findData(value);
    if (index >= 0)
        m_combo->setItemText(index, shown);
}

QString ChoiceField::value() const {
    return m_combo->currentData().toString();
}

void ChoiceField::setValue(const QString& value) {
    // findData gives -1 for an unknown value, and index -1 clears the box; value() is then an
    // empty string.
    m_combo->setCurrentIndex(m_combo->findData(value));
}

ReadOnlyField::ReadOnlyField(QWidget* parent)
    : FieldFrame(parent) {
    m_box = new QLineEdit(this);
    m_box->setReadOnly(true);
    // Tab and Enter pass over it: there is nothing to type here.
    m_box->setFocusPolicy(Qt::ClickFocus);
    setControl(m_box);
}

void ReadOnlyField::setText(const QString& text) {
    m_box->setText(text);
}
QString ReadOnlyField::text() const {
    return m_box->text();
}

SwitchRow::SwitchRow(QWidget* parent)
    : QCheckBox(parent) {
    setCursor(Qt::PointingHandCursor);
}

namespace {
constexpr int trackWidth = 44;
constexpr int trackHeight = 24;
} // namespace

QSize SwitchRow::sizeHint() const {
    const QFontMetrics metrics(font());
    // A title 100 wide and 18 high gives 168 by 40. Painting takes 60 of the 68 extra pixels
    // (track 44, margin 4, gap 12), so the title is not cut at this size.
    return {metrics.horizontalAdvance(text()) + trackWidth + 24, std::max(metrics.height(), trackHeight) + 16};
}

QSize SwitchRow::minimumSizeHint() const {
    // The title is left out, because paintEvent shortens it in a narrower row.
    return {trackWidth + 24, trackHeight + 16};
}

bool SwitchRow::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

void SwitchRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A row of 200 by 40 puts the track at x 152, y 8, and leaves 140 pixels for the title.
    const QRect track(width() - trackWidth - 4, (height() - trackHeight) / 2, trackWidth, trackHeight);
    const QRect textRect(0, 0, track.left() - 12, height());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width()));

    const bool on = isChecked();
    painter.setPen(on ? Qt::NoPen : QPen(ui::theme::outline(), 2));
    painter.setBrush(on ? ui::theme::primary() : ui::theme::background());
    painter.drawRoundedRect(QRectF(track).adjusted(1, 1, -1, -1), trackHeight / 2.0, trackHeight / 2.0);
    const int knob = on ? trackHeight - 8 : trackHeight - 12;
    // With the track at 152, right() is its last pixel, 195: switched on, the knob is 16 wide at
    // 175, switched off 12 wide at 158.
    const int knobX = on ? track.right() - 4 - knob : track.left() + 6;
    painter.setPen(Qt::NoPen);
    painter.setBrush(on ? ui::theme::onPrimary() : ui::theme::outline());
    // center() rounds down: for a track from 8 to 31 it gives 19, and the added 1 puts the 16
    // pixel knob at 12, with 4 pixels free above and below.
    painter.drawEllipse(QRect(knobX, track.center().y() - knob / 2 + 1, knob, knob));
    if (hasFocus()) {
        painter.setPen(QPen(ui::theme::primary(), 2));
        painter.setBrush(Qt::NoBrush);
        // The ring's outer edge lies 3 + 1 pixels from the track, which just uses up the margin of
        // 4 at the right.
        painter.drawRoundedRect(QRectF(track).adjusted(-3, -3, 3, 3), trackHeight / 2.0 + 3, trackHeight / 2.0 + 3);
    }
}

} // namespace merivo::ui
