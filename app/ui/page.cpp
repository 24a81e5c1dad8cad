/*
 * Builds the frame shared by the screens: a title bar, a scrolling body or a widget that fills its
 * place, an optional bottom bar and a floating message bar. A page ends once: finish and the
 * destructor both test m_finished before emitting finished, the signal that Navigator waits for.
 * Leaving goes through requestLeave, which closes an unchanged page at once and otherwise opens a
 * question. The answer goes to _actOnLeaveAnswer, which saves, goes back or stays, and then tells
 * the caller.
 */
#include "page.h"

#include "core/catalogue.h"
#include "elided_label.h"
#include "icons.h"
#include "message_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace merivo::ui {

Page::Page(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(QStringLiteral("page"));

    m_titleBar = new QWidget(this);
    m_titleBar->setObjectName(QStringLiteral("titleBar"));
    m_titleBar->setAttribute(Qt::WA_StyledBackground);
    m_titleLayout = new QHBoxLayout(m_titleBar);
    m_titleLayout->setContentsMargins(8, 8, 12, 8);
    m_titleLayout->setSpacing(8);

    m_backButton = new QToolButton(m_titleBar);
    m_backButton->setIcon(icons::back());
    m_backButton->setIconSize(QSize(24, 24));
    nameBackButton();
    m_backButton->setAutoRaise(true);
    // The same way out as the Esc key in Navigator, so unsaved changes are asked about in both
    // cases.
    connect(m_backButton, &QToolButton::clicked, this, [this] { requestLeave(); });
    m_titleLayout->addWidget(m_backButton);

    m_titleLabel = new ElidedLabel(m_titleBar);
    m_titleLabel->setObjectName(QStringLiteral("pageTitle"));
    m_titleLayout->addWidget(m_titleLabel, 1);

    // The body's column keeps a readable width on a wide window and stays centred in it.
    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("pageBody"));
    auto* centring = new QHBoxLayout(m_body);
    centring->setContentsMargins(0, 0, 0, 0);
    auto* column = new QWidget(m_body);
    column->setObjectName(QStringLiteral("pageColumn"));
    column->setMaximumWidth(maximumBodyWidth);
    centring->addWidget(column);
    m_bodyLayout = new QVBoxLayout(column);
    m_bodyLayout->setContentsMargins(16, 16, 16, 16);
    m_bodyLayout->setSpacing(12);
    // Keeps a short body together at the top instead of spreading it over the height.
    m_bodyLayout->setAlignment(Qt::AlignTop);

    m_scrollArea = new QScrollArea(this);
    // The body follows the width of the view, which it must, as the horizontal scroll bar is
    // switched off below.
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidget(m_body);
    // The scrolling frame itself is no stop for Tab: it would hold the keyboard where nothing shows
    // it. A field that gets the keyboard is scrolled into view.
    m_scrollArea->setFocusPolicy(Qt::NoFocus);

    // Ctrl+S saves on every editing screen, as its save button does.
    auto* save = new QShortcut(QKeySequence::Save, this);
    // Answers only while the keyboard is inside this page, so a page lower in the stack does not
    // save as well.
    save->setContext(Qt::WidgetWithChildrenShortcut);
    connect(save, &QShortcut::activated, this, [this] {
        // A closed page lives on until its result has been taken, and must not save again in that
        // time.
        if (!m_finished)
            saveChanges();
    });

    m_outerLayout = new QVBoxLayout(this);
    m_outerLayout->setContentsMargins(0, 0, 0, 0);
    m_outerLayout->setSpacing(0);
    m_outerLayout->addWidget(m_titleBar);
    m_outerLayout->addWidget(m_scrollArea, 1);

    // Over the page, outside its layout: a message never moves or shrinks the content.
    m_messageBar = new MessageBar(this);
}

Page::~Page() {
    // Whoever awaits this page must not wait forever when it goes away unanswered.
    if (!m_finished) {
        // The parts of a derived page are already destroyed here, so a receiver of this signal can
        // count on no more than Page itself.
        m_finished = true;
        emit finished();
    }
}

void Page::setTitle(const QString& title) {
    m_titleLabel->setFullText(title);
    setWindowTitle(title);
    setAccessibleName(title);
}

QString Page::title() const {
    return m_titleLabel->fullText();
}

void Page::setTitleStyle(const QString& styleSheet) {
    m_titleLabel->setStyleSheet(styleSheet);
}

void Page::setTitleLeading(QWidget* widget) {
    widget->setParent(m_titleBar);
    // Each widget goes directly before the title, so several of them stand from left to right in
    // the order of the calls.
    m_titleLayout->insertWidget(m_titleLayout->indexOf(m_titleLabel), widget);
}

QToolButton* Page::addTitleAction(const QIcon& icon, const QString& tooltip, std::function<void()> action) {
    auto* button = new QToolButton(m_titleBar);
    button->setIcon(icon);
    button->setIconSize(QSize(24, 24));
    button->setToolTip(tooltip);
    // The button shows just an icon, so the tooltip's text also serves as its name for screen
    // readers.
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    connect(button, &QToolButton::clicked, this, [action = std::move(action)] { action(); });
    m_titleLayout->addWidget(button);
    return button;
}

void Page::setBackVisible(bool visible) {
    m_backButton->setVisible(visible);
}

void Page::setTitleBarVisible(bool visible) {
    m_titleBar->setVisible(visible);
}

void Page::clearBody() {
    while (QLayoutItem* item = m_bodyLayout->takeAt(0)) {
        if (QWidget* widget = item->widget())
            delete widget;
        else if (QLayout* layout = item->layout())
            delete layout;
        delete item;
    }
}

// Puts a widget in the place of the scrolling body, or brings the body back when given null. The
// widget before it is deleted first, so it must not be passed in again.
void Page::setFillWidget(QWidget* widget) {
    if (m_fillWidget)
        delete m_fillWidget;
    m_fillWidget = widget;
    m_scrollArea->setVisible(widget == nullptr);
    // Right after the hidden scroll area, which keeps the widget above a bottom bar that was set
    // earlier.
    if (widget)
        m_outerLayout->insertWidget(m_outerLayout->indexOf(m_scrollArea) + 1, widget, 1);
}

void Page::setBottomBar(QWidget* bar) {
    if (m_bottomBar)
        delete m_bottomBar;
    m_bottomBar = bar;
    // Also done for null, which sends the message bar back to the page's bottom edge.
    m_messageBar->floatAbove(bar);
    if (!bar)
        return;
    bar->setObjectName(QStringLiteral("bottomBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    // The layout makes the bar a direct child of the page, which MessageBar::place relies on when
    // it reads the bar's y().
    m_outerLayout->addWidget(bar);
}

void Page::showMessage(const QString& text, int milliseconds) {
    m_messageBar->showMessage(text, milliseconds);
}

void Page::showMessage(const QString& text, const QString& actionText, std::function<void()> action) {
    m_messageBar->showMessage(text, messageWithActionMilliseconds, actionText, std::move(action));
}

void Page::goBack() {
    finish();
}

// Walks the Tab order and returns the first input field or list in the content. If there is none,
// it returns the first other control that takes Tab, or null. With a button followed by a line
// edit the line edit wins; with the button alone, the button is returned.
QWidget* Page::firstField() const {
    const QWidget* content = m_fillWidget ? m_fillWidget : m_body;
    QWidget* firstControl = nullptr;
    // The focus chain runs through the whole window in the order the controls were made.
    QWidget* widget = nextInFocusChain();
    // The chain is a ring, so coming back to the page ends the walk; the step count limits it in
    // any case.
    for (int steps = 0; widget && widget != this && steps < 10000; ++steps, widget = widget->nextInFocusChain()) {
        // isVisibleTo asks whether the control would show if the page did, so the search also
        // works before the page is on screen.
        if (!content->isAncestorOf(widget) || !(widget->focusPolicy() & Qt::TabFocus) || !widget->isEnabled() ||
            !widget->isVisibleTo(this))
            continue;
        if (widget->inherits("QLineEdit") || widget->inherits("QPlainTextEdit") || widget->inherits("QComboBox") ||
            widget->inherits("QAbstractItemView"))
            return widget;
        if (!firstControl)
            firstControl = widget;
    }
    return firstControl;
}

// The callback hears one answer, once it has been acted on. It is not called when the page has
// already finished, nor when a question is already open: that question keeps the callback it was
// opened with.
void Page::requestLeave(std::function<void(LeaveAnswer)> answered) {
    if (m_finished)
        return;
    if (!hasUnsavedChanges()) {
        goBack();
        // With nothing to save, the caller hears the same answer as after a discard.
        if (answered)
            answered(LeaveAnswer::discard);
        return;
    }
    if (m_leaveQuestion) { // asked already: the open question stands
        m_leaveQuestion->raise();
        return;
    }
    auto* question = new LeaveQuestion(this);
    question->setAttribute(Qt::WA_DeleteOnClose);
    m_leaveQuestion = question;
    connect(question, &LeaveQuestion::answered, this,
            [this, answered = std::move(answered)](LeaveAnswer answer) { _actOnLeaveAnswer(answer, answered); });
    question->open();
}

// Takes the callback by value, because a coroutine keeps its parameters while it is suspended, and
// the question with its connection may be gone before a save ends.
QCoro::Task<> Page::_actOnLeaveAnswer(LeaveAnswer answer, std::function<void(LeaveAnswer)> answered) {
    if (answer == LeaveAnswer::save) {
        // A save may take a moment (an offer copies its borrowed photos first).
        QCoro::Task<> saving = saveChanges();
        // The caller hears "save" only after the attempt has ended. A refused save leaves the page
        // unfinished, which Navigator::mayCloseWindow checks with isFinished(). From here on the
        // page itself is not used, since it may have closed and been deleted meanwhile.
        co_await saving;
    } else if (answer == LeaveAnswer::discard) {
        goBack();
    }
    if (answered)
        answered(answer);
}

void Page::finish(bool saved) {
    if (m_finished)
        return;
    // Both values are set before the signal, because receivers look at the page while it is
    // delivered: Navigator::remove asks closedBySave(). A receiver that calls finish again returns
    // at the test above.
    m_finished = true;
    m_saved = saved;
    emit finished();
}

void Page::nameBackButton() {
    m_backButton->setToolTip(text::trc("back"));
    m_backButton->setAccessibleName(text::trc("back"));
}

void Page::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        // The back button is Page's own text and is renamed here; the other texts are left to
        // retranslate.
        nameBackButton();
        retranslate();
    }
    QWidget::changeEvent(event);
}

} // namespace merivo::ui
