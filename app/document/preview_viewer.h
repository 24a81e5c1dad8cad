#pragma once

#include "layout/block.h"

#include <QTransform>
#include <QWidget>

namespace merivo {

// Where a sheet stands in a view before any zoom: scaled uniformly, enlarged or reduced, so that
// all of it fits the view, and centred.
QRectF fittedSheetRect(const QSizeF& sheet, const QSizeF& view);

// Paints `sheet` (measured at `sheetSize`) into a view of `viewSize`, fitted and then moved by
// `zoom` (the viewer's transformation of the fitted view). Needs no widget: the viewer calls it
// from paintEvent, and tests paint it on an image.
void paintPreview(QPainter& painter, const layout::Block& sheet, const QSizeF& sheetSize, const QSizeF& viewSize,
                  const QTransform& zoom);

// The zoom-and-pan viewer of the preview: shows a whole sheet fitted to the view, lets the user
// zoom (wheel, pinch, + and -) between 1× and 3× of that fitted size and drag the zoomed sheet
// (mouse, touch, arrow keys). The zoomed view always stays within the fitted view's bounds.
class PreviewViewer : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal maxZoom = 3;

    explicit PreviewViewer(QWidget* parent = nullptr);
    ~PreviewViewer() override;

    // Shows `sheet`, measured at `width`. The transformation is kept.
    void setSheet(layout::BlockPtr sheet, qreal width);
    QSizeF sheetSize() const { return m_sheetSize; }

    // Scale and offset of the view against the fitted sheet; the identity shows it whole.
    const QTransform& transformation() const { return m_transform; }
    qreal zoom() const { return m_transform.m11(); }
    void resetFit();
    // Zooms by `factor` keeping the point under `anchor` (view coordinates) in place.
    void zoomAround(qreal factor, const QPointF& anchor);
    void panBy(const QPointF& delta);

signals:
    void transformationChanged();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setTransformation(const QTransform& transform);
    QTransform clamped(const QTransform& transform) const;
    void updateCursor();

    layout::BlockPtr m_sheet;
    QSizeF m_sheetSize;
    QTransform m_transform;
    std::optional<QPointF> m_dragFrom;
};

} // namespace merivo
