#pragma once

#include <QLabel>

namespace merivo::ui {

// A one-line label that cuts its text with an ellipsis when it does not fit. The full text stays
// its accessible name, so screen readers read all of it.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);

    void setFullText(const QString& text);
    QString fullText() const { return m_fullText; }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateElided();
    QString m_fullText;
};

} // namespace merivo::ui
