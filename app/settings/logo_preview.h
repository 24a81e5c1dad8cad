#pragma once

#include <QFrame>
#include <QImage>

namespace merivo::settings {

// The framed box that shows the company logo, 120 high, the image centred and kept inside the box
// with its proportions. Logo data that does not decode shows a grey image sign instead.
class LogoPreview : public QFrame {
    Q_OBJECT
public:
    explicit LogoPreview(QWidget* parent = nullptr);

    // Base64 of the image file, as the settings store it. Decoded only when it changes.
    void setLogoData(const QString& logoData);
    bool hasImage() const { return !m_image.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_logoData;
    QImage m_image;
};

// Draws `image` centred inside `box`, as large as fits with its proportions kept.
void paintFitted(QPainter& painter, const QImage& image, const QRectF& box);

} // namespace merivo::settings
