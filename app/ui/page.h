#pragma once

#include "leave_question.h"

#include <QCoroTask>
#include <QIcon>
#include <QPointer>
#include <QWidget>

#include <functional>

class QBoxLayout;
class QHBoxLayout;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace merivo::ui {

class ElidedLabel;
class MessageBar;

// The scaffold of every screen: a title bar (back action, title, action buttons), a scrolling
// body and an optional bar fixed at the bottom, plus the screen's own message bar. A page is
// closed without a result (goBack); a screen that hands back a result is a ResultPage.
class Page : public QWidget {
    Q_OBJECT
public:
    explicit Page(QWidget* parent = nullptr);
    ~Page() override;

    // The body's column keeps a readable width on a wide window and stays centred in it.
    static constexpr int maximumBodyWidth = 960;

    // The title is cut with an ellipsis when it is too long for the bar.
    void setTitle(const QString& title);
    QString title() const;
    void setTitleStyle(const QString& styleSheet);
    // A widget shown before the title (the home screen's icon).
    void setTitleLeading(QWidget* widget);
    // An icon button at the end of the title bar; its tooltip is also its accessible name.
    QToolButton* addTitleAction(const QIcon& icon, const QString& tooltip, std::function<void()> action);
    void setBackVisible(bool visible);
    void setTitleBarVisible(bool visible);

    // The body's column. Pages add their content here; it scrolls when taller than the window.
    QVBoxLayout* bodyLayout() const { return m_bodyLayout; }
    QScrollArea* scrollArea() const { return m_scrollArea; }
    // Removes and deletes everything in the body, for pages that rebuild it from their state.
    void clearBody();
    // Replaces the scrolling body with a widget that fills it (lists that scroll themselves).
    void setFillWidget(QWidget* widget);

    void setBottomBar(QWidget* bar);

    // A short message at the bottom of the screen for about four seconds.
    void showMessage(const QString& text, int milliseconds = 4000);
    // A message with one action at its end; it stays longer, so that there is time to reach the action.
    void showMessage(const QString& text, const QString& actionText, std::function<void()> action);
    static constexpr int messageWithActionMilliseconds = 8000;
    MessageBar* messageBar() const { return m_messageBar; }

    // Closes the page without a result.
    void goBack();
    // Whether the page closed with what the user saved; the screen underneath confirms it briefly.
    bool closedBySave() const { return m_saved; }
    // The back button, Esc and closing the window: a page without unsaved changes closes at once;
    // one with changes asks first (save / discard / stay). `answered` hears the answer, also when
    // nothing had to be asked (then: discard).
    void requestLeave(std::function<void(LeaveAnswer)> answered = {});
    // Whether leaving now would lose what the user changed. Editing screens say so.
    virtual bool hasUnsavedChanges() const { return false; }
    // The control the keyboard starts on when the screen opens: its first text field or drop-down,
    // else its first control that takes the keyboard; null when it has none.
    QWidget* firstField() const;
    // Where the keyboard was when another screen covered this one; given back on return.
    void rememberFocus(QWidget* widget) { m_returnFocus = widget; }
    QWidget* focusToReturnTo() const { return m_returnFocus; }
    // The question shown while a leave is being asked, if any.
    LeaveQuestion* leaveQuestion() const { return m_leaveQuestion; }
    bool isFinished() const { return m_finished; }

signals:
    // Emitted once when the page is closed, with or without a result (also when it is destroyed).
    void finished();

protected:
    // Sets every visible text again in the current language. Called on a language change.
    virtual void retranslate() {}
    // The page's own save action, as its save button runs it: it closes the page with a result, or
    // stays and says what is missing.
    // Done when the save has ended, the page closed or still open with a message.
    virtual QCoro::Task<> saveChanges() { co_return; }
    void changeEvent(QEvent* event) override;
    // Closes the page once; `saved` when it closes with what the user saved. A ResultPage keeps
    // its result before calling this.
    void finish(bool saved = false);

private: // Acts on the leave question's answer, then tells `answered` (after a save has ended).
    QCoro::Task<> _actOnLeaveAnswer(LeaveAnswer answer, std::function<void(LeaveAnswer)> answered);
    void nameBackButton();

    QWidget* m_titleBar = nullptr;
    QHBoxLayout* m_titleLayout = nullptr;
    QToolButton* m_backButton = nullptr;
    ElidedLabel* m_titleLabel = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_bodyLayout = nullptr;
    QVBoxLayout* m_outerLayout = nullptr;
    QWidget* m_fillWidget = nullptr;
    QWidget* m_bottomBar = nullptr;
    MessageBar* m_messageBar = nullptr;
    QPointer<LeaveQuestion> m_leaveQuestion;
    QPointer<QWidget> m_returnFocus;
    bool m_finished = false;
    bool m_saved = false;
};

} // namespace merivo::ui
