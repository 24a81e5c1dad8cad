#pragma once

#include <QDialog>

class QPushButton;

namespace merivo::ui {

// What the user answered when leaving a screen with changes that are not saved.
enum class LeaveAnswer { save, discard, stay };

// Asks whether to save the changes of a screen before leaving it: save / discard / stay.
// Esc and closing the question stay, so one key too many never loses work.
class LeaveQuestion : public QDialog {
    Q_OBJECT
public:
    explicit LeaveQuestion(QWidget* parent = nullptr);
    QPushButton* saveButton() const { return m_save; }
    QPushButton* discardButton() const { return m_discard; }
    QPushButton* stayButton() const { return m_stay; }

signals:
    void answered(merivo::ui::LeaveAnswer answer);

private:
    QPushButton* m_save;
    QPushButton* m_discard;
    QPushButton* m_stay;
};

} // namespace merivo::ui
