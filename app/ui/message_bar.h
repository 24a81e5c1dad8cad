#pragma once

#include <QLabel>
#include <QTimer>

namespace merivo::ui {

// The short message at the bottom of a screen. A new message replaces the one shown.
class MessageBar : public QLabel {
    Q_OBJECT
public:
    explicit MessageBar(QWidget* parent = nullptr);
    void showMessage(const QString& text, int milliseconds);

private:
    QTimer m_timer;
};

} // namespace merivo::ui
