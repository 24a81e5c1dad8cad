/*
 * Fits an image file into a square, clips it to rounded corners at physical resolution and returns
 * it in a parentless label that the caller has to own.
 */
#include "rounded_image.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace merivo::ui {

QLabel* roundedImage(const QString& path, int size, int radius) {
    const qreal ratio = qApp ? qGuiApp->devicePixelRatio() : 1.0;
    const int physical = qRound(size * ratio);
    QPixmap result(physical, physical);
    result.fill(Qt::transparent);
    const QImage image = QImage(path).scaled(physical, physical, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    {
        QPainter painter(&result);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(0, 0, physical, physical), radius * ratio, radius * ratio);
        painter.setClipPath(clip);
        painter.drawImage(QPointF((physical - image.width()) / 2.0, (physical - image.height()) / 2.0), image);
    }
    // Set only after painting, because the drawing above counts in physical pixels: size 48 at
    // ratio 1.5 paints 72 pixels, which the label then shows as 48.
    result.setDevicePixelRatio(ratio);
    auto* label = new QLabel;
    label->setFixedSize(size, size);
    label->setPixmap(result);
    label->setAccessibleName(QStringLiteral("Merivo"));
    return label;
}

} // namespace merivo::ui
