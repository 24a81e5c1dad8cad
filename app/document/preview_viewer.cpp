/*
 * Fits a sheet into the widget and lets the user magnify and move it. Wheel, pinch and zoom keys
 * go through zoomAround(), drags and arrow keys through panBy(); both end in setTransformation(),
 * which bounds the result, stores it and requests a repaint. The stored transformation is a
 * uniform scale and an offset on top of the fit, and the fit itself is computed anew at each
 * paint.
 */
#include "preview_viewer.h"

#include "ui/theme.h"

#include <QGestureEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPinchGesture>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace merivo {

namespace {

// One notch of a mouse wheel (120 eighths of a degree) zooms by a fifth.
constexpr qreal zoomPerNotch = 1.2;
// Five presses from the fitted size reach the limit: 1.25 to the fifth is about 3.05, cut to 3.
constexpr qreal zoomPerKey = 1.25;
// In view coordinates, so a press moves the picture equally far at any zoom.
constexpr qreal panPerKey = 48;

} // namespace

// A 600 × 800 sheet in a 400 × 400 view becomes 300 × 400 at (50, 0). An empty sheet or view gives
// an empty rectangle, which paintPreview() tests before it divides by the sheet's size.
QRectF fittedSheetRect(const QSizeF& sheet, const QSizeF& view) {
    if (sheet.isEmpty() || view.isEmpty())
        return {};
    const QSizeF fitted = sheet.scaled(view, Qt::KeepAspectRatio);
    return QRectF(QPointF((view.width() - fitted.width()) / 2, (view.height() - fitted.height()) / 2), fitted);
}

void paintPreview(QPainter& painter, const layout::Block& sheet, const QSizeF& sheetSize, const QSizeF& viewSize,
                  const QTransform& zoom) {
    const QRectF fitted = fittedSheetRect(sheetSize, viewSize);
    if (fitted.isEmpty())
        return;
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // Set before the fit below, so a sheet point is first scaled and moved to its fitted place and
    // only then zoomed. Combining keeps a transformation the painter already has.
    painter.setTransform(zoom, true);
    // A hairline edge sets the white sheet off a light background.
    painter.setPen(QPen(ui::theme::outlineVariant(), 0));
    // The zero-width pen is cosmetic: the edge stays one pixel wide at any zoom.
    painter.drawRect(fitted.adjusted(-0.5, -0.5, 0.5, 0.5));
    painter.translate(fitted.topLeft());
    painter.scale(fitted.width() / sheetSize.width(), fitted.height() / sheetSize.height());
    sheet.paint(painter, QRectF(QPointF(0, 0), sheetSize));
    painter.restore();
}

PreviewViewer::PreviewViewer(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("previewViewer"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_AcceptTouchEvents);
    grabGesture(Qt::PinchGesture);
    setMinimumSize(80, 80);
}

PreviewViewer::~PreviewViewer() = default;

void PreviewViewer::setSheet(layout::BlockPtr sheet, qreal width) {
    m_sheet = std::move(sheet);
    // The height follows from laying the sheet out at this width. Without a sheet the size is
    // empty and only the background is painted.
    m_sheetSize = m_sheet ? QSizeF(width, m_sheet->measure(width).height()) : QSizeF();
    update();
}

void PreviewViewer::resetFit() {
    setTransformation(QTransform());
}

// With zoom 1, no offset, factor 2 and anchor (100, 50), the new offset is (−100, −50), and the
// anchored point lands on 2 × 100 − 100 = 100 again. The scale is limited before the offset is
// derived, so zooming in further at the limit does not shift the view. When zooming out, the
// bounds may still move the anchored point.
void PreviewViewer::zoomAround(qreal factor, const QPointF& anchor) {
    // Written this way round to reject NaN as well as zero and negative factors.
    if (!(factor > 0))
        return;
    const qreal scale = std::clamp(zoom() * factor, 1.0, maxZoom);
    const QPointF offset(m_transform.dx(), m_transform.dy());
    const QPointF underAnchor = (anchor - offset) / zoom(); // in fitted-view coordinates
    const QPointF newOffset = anchor - underAnchor * scale;
    setTransformation(QTransform(scale, 0, 0, scale, newOffset.x(), newOffset.y()));
}

void PreviewViewer::panBy(const QPointF& delta) {
    setTransformation(QTransform(zoom(), 0, 0, zoom(), m_transform.dx() + delta.x(), m_transform.dy() + delta.y()));
}

// The one place that changes m_transform, so bounds, cursor, repaint and signal cannot get out of
// step. A request that changes nothing after bounding emits no signal.
void PreviewViewer::setTransformation(const QTransform& transform) {
    const QTransform next = clamped(transform);
    if (next == m_transform)
        return;
    m_transform = next;
    updateCursor();
    update();
    emit transformationChanged();
}

QTransform PreviewViewer::clamped(const QTransform& transform) const {
    // Zoomed, the view of the fitted box may move only as far as the box's edges reach.
    const qreal scale = std::clamp(transform.m11(), 1.0, maxZoom);
    // In a view 400 wide at scale 2, dx may run from −400 to 0; at scale 1 only 0 is left, so the
    // fitted sheet cannot be dragged. A scale of at least 1 also keeps the lower bound from
    // exceeding the upper, as std::clamp requires.
    const qreal dx = std::clamp(transform.dx(), width() * (1 - scale), 0.0);
    const qreal dy = std::clamp(transform.dy(), height() * (1 - scale), 0.0);
    return QTransform(scale, 0, 0, scale, dx, dy);
}

void PreviewViewer::updateCursor() {
    if (zoom() <= 1)
        unsetCursor();
    else
        setCursor(m_dragFrom ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
}

bool PreviewViewer::event(QEvent* event) {
    if (event->type() == QEvent::Gesture) {
        auto* gestures = static_cast<QGestureEvent*>(event);
        if (auto* pinch = static_cast<QPinchGesture*>(gestures->gesture(Qt::PinchGesture))) {
            // scaleFactor() is the change since the previous step, not the total, so it can be
            // multiplied onto the current zoom.
            if (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged)
                zoomAround(pinch->scaleFactor(), mapFromGlobal(pinch->centerPoint().toPoint()));
            gestures->accept(pinch);
            return true;
        }
    }
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The value is a relative step: 0.1 zooms by 1.1.
            zoomAround(1 + gesture->value(), gesture->position());
            return true;
        }
    }
    return QWidget::event(event);
}

void PreviewViewer::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event);
    QPainter painter(this);
    painter.fillRect(rect(), ui::theme::background());
    if (m_sheet)
        paintPreview(painter, *m_sheet, m_sheetSize, size(), m_transform);
}

void PreviewViewer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The sheet is fitted anew to the new size; the zoom stays, kept within the new bounds.
    setTransformation(m_transform);
}

void PreviewViewer::wheelEvent(QWheelEvent* event) {
    // Finer devices send parts of a notch: 60 gives 0.5 and a factor of about 1.095.
    const qreal notches = event->angleDelta().y() / 120.0;
    if (notches != 0)
        zoomAround(std::pow(zoomPerNotch, notches), event->position());
    // Accepted even without vertical movement, so that a surrounding scroll area does not move
    // instead.
    event->accept();
}

void PreviewViewer::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_dragFrom = event->position();
    updateCursor();
    event->accept();
}

void PreviewViewer::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragFrom)
        return QWidget::mouseMoveEvent(event);
    panBy(event->position() - *m_dragFrom);
    // Each move is measured from the last one, so after pushing against a bound the sheet follows
    // as soon as the pointer turns back.
    m_dragFrom = event->position();
    event->accept();
}

void PreviewViewer::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_dragFrom)
        return QWidget::mouseReleaseEvent(event);
    m_dragFrom.reset();
    updateCursor();
    event->accept();
}

void PreviewViewer::keyPressEvent(QKeyEvent* event) {
    const QPointF centre = rect().center();
    switch (event->key()) {
    // On many keyboards plus is Shift with the equals key, so both zoom in.
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomAround(zoomPerKey, centre);
        break;
    case Qt::Key_Minus:
        zoomAround(1 / zoomPerKey, centre);
        break;
    case Qt::Key_0:
        resetFit();
        break;
    // The arrows move the view, so the sheet goes the opposite way: Left shifts it right and
    // uncovers its left part.
    case Qt::Key_Left:
        panBy({panPerKey, 0});
        break;
    case Qt::Key_Right:
        panBy({-panPerKey, 0});
        break;
    case Qt::Key_Up:
        panBy({0, panPerKey});
        break;
    case Qt::Key_Down:
        panBy({0, -panPerKey});
        break;
    default:
        return QWidget::keyPressEvent(event);
    }
    event->accept();
}

} // namespace merivo
