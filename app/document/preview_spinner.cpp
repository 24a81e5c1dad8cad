/*
 * Draws a ring with a 100-degree arc turning on it. Each step of an endless animation requests a
 * repaint, and painting reads the angle straight from the animation. Showing the widget starts the
 * animation and hiding it stops it.
 */
#include "preview_spinner.h"

#include "ui/theme.h"

#include <QPainter>

namespace merivo {

namespace {

constexpr int diameter = 48;
constexpr int stroke = 4;

} // namespace

PreviewSpinner::PreviewSpinner(QWidget* parent)
    : QProgressBar(parent) {
    setRange(0, 0); // busy: no known end
    setTextVisible(false);
    m_turn.setStartValue(0.0);
    m_turn.setEndValue(360.0);
    m_turn.setDuration(1100);
    m_turn.setLoopCount(-1);
    connect(&m_turn, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

QSize PreviewSpinner::sizeHint() const {
    return QSize(diameter, diameter);
}

void PreviewSpinner::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen straddles the circle, so it is inset by half a stroke on each side: 48 gives 44.
    const qreal side = std::min(width(), height()) - stroke;
    const QRectF circle(QPointF((width() - side) / 2, (height() - side) / 2), QSizeF(side, side));
    painter.setPen(QPen(ui::theme::outlineVariant(), stroke));
    painter.drawEllipse(circle);
    painter.setPen(QPen(ui::theme::primary(), stroke, Qt::SolidLine, Qt::RoundCap));
    // Qt measures arcs counterclockwise in sixteenths of a degree, so the minus sign turns
    // clockwise: at 90 degrees start is −1440.
    const int start = int(-m_turn.currentValue().toReal() * 16);
    painter.drawArc(circle, 90 * 16 + start, 100 * 16);
}

void PreviewSpinner::showEvent(QShowEvent* event) {
    QProgressBar::showEvent(event);
    m_turn.start();
}

void PreviewSpinner::hideEvent(QHideEvent* event) {
    QProgressBar::hideEvent(event);
    m_turn.stop();
}

} // namespace merivo
