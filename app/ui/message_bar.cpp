/*
 * Shows one message at a time in a frame that is placed by hand over its page. showMessage fills
 * the bar, shows it, places it and starts the timer; the timeout, the action button and
 * hideMessage all end in dismiss, which empties it again. An event filter on the page and on the
 * bottom bar places the bar anew when either of them changes while a message is up.
 */
#include "message_bar.h"

#include <QAccessible>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace merivo::ui {

namespace {
constexpr int edgeMargin = 12; // between the bar and the page's sides and foot
constexpr int widestBar = 720; // a readable line on a wide window
} // namespace

MessageBar::MessageBar(QWidget* page)
    : QFrame(page) {
    setObjectName(QStringLiteral("messageBar"));
    setAttribute(Qt::WA_StyledBackground);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("messageText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_action = new QPushButton(this);
    m_action->setObjectName(QStringLiteral("messageAction"));
    m_action->hide();
    connect(m_action, &QPushButton::clicked, this, [this] {
        // The action is taken out first because dismiss clears m_onAction. It runs after the bar
        // has closed, so a message shown by the action itself stays up.
        std::function<void()> action = std::move(m_onAction);
        dismiss();
        if (action)
            action();
    });
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 6, 8, 6);
    layout->setSpacing(8);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_action, 0, Qt::AlignVCenter);

    setAccessibleName(QString());
    hide();
    page->installEventFilter(this);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &MessageBar::dismiss);
}

void MessageBar::showMessage(const QString& text, int milliseconds) {
    showMessage(text, milliseconds, QString(), {});
}

void MessageBar::showMessage(const QString& text, int milliseconds, const QString& actionText,
                             std::function<void()> action) {
    m_text->setText(text);
    m_onAction = std::move(action);
    m_action->setText(actionText);
    m_action->setAccessibleName(actionText);
    // The button needs both a function and a label; a message without them hides the button left
    // by the one before.
    m_action->setVisible(m_onAction && !actionText.isEmpty());
    // Screen readers read the message itself as the control's name.
    setAccessibleName(text);
    show();
    raise();
    place();
    // Starting a running timer restarts it, so a message that replaces another gets its full time.
    m_timer.start(milliseconds);
    // Screen readers announce the message as it appears.
    QAccessibleEvent event(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

QString MessageBar::text() const {
    return m_text->text();
}

void MessageBar::floatAbove(QWidget* foot) {
    // m_foot is already null when the former bar was deleted, as Page::setBottomBar does before
    // calling here.
    if (m_foot)
        m_foot->removeEventFilter(this);
    m_foot = foot;
    if (foot)
        foot->installEventFilter(this);
    place();
}

bool MessageBar::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::LayoutRequest:
        // A hidden bar is left where it is, since showMessage places it anyway.
        if (isVisible() && (watched == parent() || watched == m_foot))
            place();
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

void MessageBar::place() {
    const QWidget* page = parentWidget();
    if (!page)
        return;
    // A page 1000 wide gives a bar of 720 at x 140; a page 400 wide gives 376 at x 12.
    const int width = qMin(page->width() - 2 * edgeMargin, widestBar);
    // The text wraps, so a narrow bar may need more height than its size hint says.
    const int height = qMax(sizeHint().height(), heightForWidth(width));
    // y() counts from the foot's parent, so the foot must be a direct child of the page. With the
    // foot at 540 and a bar 40 high, the bar's top is 540 - 12 - 40 = 488.
    const int foot = m_foot && m_foot->isVisible() ? m_foot->y() : page->height();
    setGeometry((page->width() - width) / 2, foot - edgeMargin - height, width, height);
}

void MessageBar::dismiss() {
    m_timer.stop();
    hide();
    m_text->clear();
    // Also releases whatever the action had captured.
    m_onAction = nullptr;
    m_action->hide();
}

} // namespace merivo::ui
