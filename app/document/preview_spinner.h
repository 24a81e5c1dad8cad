#pragma once

#include <QProgressBar>
#include <QVariantAnimation>

namespace merivo {

// The circular progress indicator shown while an export runs: a turning arc. It is a busy
// progress bar to assistive technology, and it turns only while it is shown.
class PreviewSpinner : public QProgressBar {
    Q_OBJECT
public:
    explicit PreviewSpinner(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation m_turn;
};

} // namespace merivo
