/*
 * Draws the icons from code. Each icon function passes a small drawing routine to make(), which
 * wraps it in an icon engine; the engine runs the routine whenever it is asked to paint, after
 * setting up scale, pen and an empty brush. The routines therefore use fixed grid coordinates and
 * take their colour from the pen. Tinting works on a finished picture instead and recolours its
 * pixels.
 */
#include "icons.h"

#include "theme.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace merivo::ui::icons {

namespace {

using Figure = std::function<void(QPainter&)>;

// Paints a figure laid out on a 24 x 24 grid at any size, in the given colour.
class FigureEngine : public QIconEngine {
public:
    FigureEngine(Figure figure, QColor colour)
        : m_figure(std::move(figure))
        , m_colour(colour) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        // The painter belongs to the caller, so the transform, pen and brush, also those a figure
        // sets, are undone at the end.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        painter->scale(rect.width() / 24.0, rect.height() / 24.0);
        QColor colour = m_colour;
        if (mode == QIcon::Disabled)
            colour.setAlphaF(0.38f);
        QPen pen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        m_figure(*painter);
        painter->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap result(size);
        // A new pixmap starts with undefined content, so it has to be cleared before the figure is
        // drawn.
        result.fill(Qt::transparent);
        QPainter painter(&result);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return result;
    }
    QIconEngine* clone() const override { return new FigureEngine(m_figure, m_colour); }

private:
    Figure m_figure;
    QColor m_colour;
};

// The default colour is looked up at each call and then kept in the engine, so an icon made
// earlier keeps the colour it got then.
QIcon make(Figure figure, QColor colour = theme::onSurfaceVariant()) {
    return QIcon(new FigureEngine(std::move(figure), colour));
}

// Figures start without a brush; this fills their shapes in the pen's colour, which already
// carries the fading of a disabled icon.
void fillWithPen(QPainter& p) {
    p.setBrush(p.pen().color());
}

} // namespace

QIcon tinted(const QIcon& icon, const QColor& colour) {
    QPixmap source = icon.pixmap(96, 96);
    QPixmap result(source.size());
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.drawPixmap(0, 0, source);
    // SourceIn keeps the alpha of what is already drawn and takes the colour from the fill: a
    // pixel half covered at a smooth edge gets the new colour at half strength, and an empty one
    // stays empty.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), colour);
    painter.end();
    return QIcon(result);
}

QIcon back() {
    return make([](QPainter& p) {
        p.drawLine(QPointF(19, 12), QPointF(5, 12));
        p.drawPolyline(QPolygonF({QPointF(11, 6), QPointF(5, 12), QPointF(11, 18)}));
    });
}

QIcon settings() {
    return make([](QPainter& p) {
        p.drawEllipse(QPointF(12, 12), 3, 3);
        for (int i = 0; i < 8; ++i) {
            // Each spoke starts from a restored state, so the angles do not add up. At i = 2,
            // which is 90 degrees, the spoke runs from (19, 12) to (21.5, 12), outward from the
            // ring of radius 7.
            p.save();
            p.translate(12, 12);
            p.rotate(i * 45.0);
            p.drawLine(QPointF(0, -7), QPointF(0, -9.5));
            p.restore();
        }
        p.drawEllipse(QPointF(12, 12), 7, 7);
    });
}

QIcon add() {
    return make([](QPainter& p) {
        p.drawLine(QPointF(12, 5), QPointF(12, 19));
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
    });
}

QIcon folder() {
    return make([](QPainter& p) {
        p.drawPolygon(
            QPolygonF({QPointF(3, 6), QPointF(9, 6), QPointF(11, 8), QPointF(21, 8), QPointF(21, 19), QPointF(3, 19)}));
    });
}

QIcon priceTag() {
    return make([](QPainter& p) {
        p.drawPolygon(QPolygonF({QPointF(3, 12), QPointF(12, 3), QPointF(21, 3), QPointF(21, 12), QPointF(12, 21)}));
        p.drawEllipse(QPointF(16.5, 7.5), 1.5, 1.5);
    });
}

QIcon chevronRight() {
    return make([](QPainter& p) { p.drawPolyline(QPolygonF({QPointF(9, 5), QPointF(16, 12), QPointF(9, 19)})); });
}

QIcon document() {
    return make([](QPainter& p) {
        p.drawPolygon(QPolygonF({QPointF(6, 3), QPointF(14, 3), QPointF(19, 8), QPointF(19, 21), QPointF(6, 21)}));
        p.drawLine(QPointF(9, 12), QPointF(16, 12));
        p.drawLine(QPointF(9, 16), QPointF(16, 16));
    });
}

QIcon eye() {
    return make([](QPainter& p) {
        QPainterPath outline;
        outline.moveTo(2, 12);
        // Such a curve goes only halfway towards its control point: the lids reach y 7 and y 17,
        // which leaves room for the inner circle from 9 to 15.
        outline.quadTo(12, 2, 22, 12);
        outline.quadTo(12, 22, 2, 12);
        p.drawPath(outline);
        p.drawEllipse(QPointF(12, 12), 3, 3);
    });
}

QIcon save() {
    return make([](QPainter& p) {
        p.drawPolygon(QPolygonF({QPointF(4, 4), QPointF(17, 4), QPointF(20, 7), QPointF(20, 20), QPointF(4, 20)}));
        p.drawRect(QRectF(8, 4, 7, 5));
        p.drawRect(QRectF(7, 13, 10, 7));
    });
}

QIcon edit() {
    return make([](QPainter& p) {
        p.drawPolygon(QPolygonF({QPointF(4, 20), QPointF(5, 15), QPointF(16, 4), QPointF(20, 8), QPointF(9, 19)}));
        p.drawLine(QPointF(13, 7), QPointF(17, 11));
    });
}

QIcon remove() {
    return make([](QPainter& p) {
        p.drawLine(QPointF(4, 6), QPointF(20, 6));
        p.drawPolyline(QPolygonF({QPointF(9, 6), QPointF(9, 3), QPointF(15, 3), QPointF(15, 6)}));
        p.drawPolygon(QPolygonF({QPointF(6, 6), QPointF(18, 6), QPointF(17, 21), QPointF(7, 21)}));
        p.drawLine(QPointF(10, 10), QPointF(10, 17));
        p.drawLine(QPointF(14, 10), QPointF(14, 17));
    });
}

QIcon more() {
    return make([](QPainter& p) {
        // Half the pen's width makes each dot 2.2 in radius; without the fill a hole of 0.2 would
        // stay in its middle.
        fillWithPen(p);
        for (int y : {5, 12, 19})
            p.drawEllipse(QPointF(12, y), 1.2, 1.2);
    });
}

QIcon listCheck() {
    return make([](QPainter& p) {
        p.drawLine(QPointF(3, 6), QPointF(14, 6));
        p.drawLine(QPointF(3, 11), QPointF(14, 11));
        // This line stops at 9 to leave room for the tick, which starts at 12.
        p.drawLine(QPointF(3, 16), QPointF(9, 16));
        p.drawPolyline(QPolygonF({QPointF(12, 17), QPointF(15, 20), QPointF(21, 13)}));
    });
}

QIcon selectAll() {
    return make([](QPainter& p) {
        p.drawRect(QRectF(3, 3, 18, 18));
        p.drawPolyline(QPolygonF({QPointF(7, 12), QPointF(10.5, 15.5), QPointF(17, 8)}));
    });
}

QIcon addPhoto() {
    return make([](QPainter& p) {
        p.drawRect(QRectF(3, 6, 15, 14));
        p.drawEllipse(QPointF(10.5, 13), 3, 3);
        // The plus stands outside the frame at the top right. Its right end at 23 plus half the
        // pen's width reaches the grid's edge at 24.
        p.drawLine(QPointF(20, 2), QPointF(20, 8));
        p.drawLine(QPointF(17, 5), QPointF(23, 5));
    });
}

QIcon close() {
    return make([](QPainter& p) {
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
    });
}

QIcon list() {
    return make([](QPainter& p) {
        for (int y : {6, 12, 18}) {
            p.drawLine(QPointF(8, y), QPointF(21, y));
            // With the round-capped pen a point becomes a dot 2 units across.
            p.drawPoint(QPointF(4, y));
        }
    });
}

QIcon dragHandle() {
    return make([](QPainter& p) {
        p.drawLine(QPointF(5, 9), QPointF(19, 9));
        p.drawLine(QPointF(5, 15), QPointF(19, 15));
    });
}

QIcon print() {
    return make([](QPainter& p) {
        p.drawRect(QRectF(7, 3, 10, 5));
        p.drawRect(QRectF(3, 8, 18, 9));
        p.drawRect(QRectF(7, 14, 10, 7));
    });
}

QIcon image() {
    return make([](QPainter& p) {
        p.drawRect(QRectF(3, 4, 18, 16));
        p.drawPolyline(QPolygonF({QPointF(3, 17), QPointF(9, 11), QPointF(14, 16), QPointF(17, 13), QPointF(21, 17)}));
        p.drawEllipse(QPointF(16, 8.5), 1.5, 1.5);
    });
}

QIcon email() {
    return make([](QPainter& p) {
        p.drawRect(QRectF(3, 5, 18, 14));
        p.drawPolyline(QPolygonF({QPointF(3, 6), QPointF(12, 13), QPointF(21, 6)}));
    });
}

QIcon pdf() {
    return make([](QPainter& p) {
        p.drawPolygon(QPolygonF({QPointF(6, 3), QPointF(14, 3), QPointF(19, 8), QPointF(19, 21), QPointF(6, 21)}));
        p.drawLine(QPointF(12.5, 9), QPointF(12.5, 17));
        p.drawPolyline(QPolygonF({QPointF(9.5, 14), QPointF(12.5, 17), QPointF(15.5, 14)}));
    });
}

QIcon fit() {
    return make([](QPainter& p) {
        p.drawPolyline(QPolygonF({QPointF(3, 9), QPointF(3, 3), QPointF(9, 3)}));
        p.drawPolyline(QPolygonF({QPointF(15, 3), QPointF(21, 3), QPointF(21, 9)}));
        p.drawPolyline(QPolygonF({QPointF(21, 15), QPointF(21, 21), QPointF(15, 21)}));
        p.drawPolyline(QPolygonF({QPointF(9, 21), QPointF(3, 21), QPointF(3, 15)}));
    });
}

QIcon search() {
    return make([](QPainter& p) {
        p.drawEllipse(QPointF(10, 10), 6, 6);
        // The handle starts about 6.4 from the lens's centre, inside the circle's stroke from 5 to
        // 7, so no gap shows.
        p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
    });
}

QIcon duplicate() {
    return make([](QPainter& p) {
        p.drawRoundedRect(QRectF(8, 8, 12, 13), 2, 2);
        // The back sheet is left open: nothing is filled, so a complete outline would show through
        // the front sheet. Its ends stop at y 5 and x 6, short of the front sheet's edges at 8.
        p.drawPolyline(QPolygonF({QPointF(16, 5), QPointF(16, 3), QPointF(4, 3), QPointF(4, 17), QPointF(6, 17)}));
    });
}

} // namespace merivo::ui::icons
