#pragma once

#include <QFrame>
#include <QPointer>
#include <QTimer>

#include <functional>

class QLabel;
class QPushButton;

namespace merivo::ui {

// The short message at the foot of a screen. It floats over the page's foot, just above the bottom
// bar, so the content keeps its size while a message comes and goes. A message may carry one action
// ("Show in folder"), a button at its end that closes the message when pressed. A new message
// replaces the one shown.
class MessageBar : public QFrame {
    Q_OBJECT
public:
    // `page` is the widget the bar floats in.
    explicit MessageBar(QWidget* page);

    void showMessage(const QString& text, int milliseconds);
    void showMessage(const QString& text, int milliseconds, const QString& actionText, std::function<void()> action);

    // Takes back the message shown, before its time: it no longer holds.
    void hideMessage() { dismiss(); }

    QString text() const;
    // The action of the message shown; hidden when it has none.
    QPushButton* actionButton() const { return m_action; }

    // The bar floats just above `foot` (the page's bottom bar), or at the page's bottom edge when
    // there is none or it is hidden.
    void floatAbove(QWidget* foot);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    void dismiss();

    QLabel* m_text = nullptr;
    QPushButton* m_action = nullptr;
    std::function<void()> m_onAction;
    QPointer<QWidget> m_foot;
    QTimer m_timer;
};

} // namespace merivo::ui
