#include "message_bar.h"

#include <QAccessible>

namespace merivo::ui {

MessageBar::MessageBar(QWidget* parent)
    : QLabel(parent) {
    setObjectName(QStringLiteral("messageBar"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAccessibleName(QString());
    hide();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        hide();
        clear();
    });
}

void MessageBar::showMessage(const QString& text, int milliseconds) {
    setText(text);
    // Screen readers read the message itself as the control's name.
    setAccessibleName(text);
    show();
    m_timer.start(milliseconds);
    // Screen readers announce the message as it appears.
    QAccessibleEvent event(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

} // namespace merivo::ui
