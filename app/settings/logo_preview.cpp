/*
 * Decodes the stored Base64 text once, when it changes, and paints from that kept image on each
 * repaint. setLogoData fills the image and schedules the repaint; paintEvent draws the frame, then
 * either the image through paintFitted or a placeholder sign.
 */
#include "logo_preview.h"

#include "ui/icons.h"
#include "ui/theme.h"

#include <QPainter>
#include <QPainterPath>

namespace merivo::settings {

namespace {
constexpr int boxHeight = 120;
constexpr int padding = 8;
} // namespace

LogoPreview::LogoPreview(QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("logoPreview"));
    setFixedHeight(boxHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void LogoPreview::setLogoData(const QString& logoData) {
    if (logoData == m_logoData)
        return;
    m_logoData = logoData;
    // Empty or undecodable text leaves a null image, which is what paintEvent and hasImage test
    // for.
    m_image = QImage::fromData(QByteArray::fromBase64(logoData.trimmed().toLatin1()));
    update();
}

void paintFitted(QPainter& painter, const QImage& image, const QRectF& box) {
    if (image.isNull() || box.isEmpty())
        return;
    QSizeF size = image.size();
    // A 200 by 100 image in a 100 by 100 box becomes 100 by 50; an image smaller than the box is
    // enlarged.
    size.scale(box.size(), Qt::KeepAspectRatio);
    const QRectF target(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2, size.width(),
                        size.height());
    painter.drawImage(target, image);
}

void LogoPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The half pixel inset centres the 1 wide border on whole pixels, so antialiasing does not
    // smear it.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(frame, 12, 12);
    painter.fillPath(outline, ui::theme::surface());
    painter.setPen(QPen(ui::theme::outlineVariant(), 1));
    painter.drawPath(outline);

    const QRectF inside = frame.adjusted(padding, padding, -padding, -padding);
    if (!m_image.isNull()) {
        painter.setClipPath(outline);
        paintFitted(painter, m_image, inside);
        return;
    }
    const QRect sign(QPoint(0, 0), QSize(40, 40));
    ui::icons::image().paint(&painter, sign.translated(inside.center().toPoint() - sign.center()), Qt::AlignCenter,
                             QIcon::Disabled);
}

} // namespace merivo::settings
