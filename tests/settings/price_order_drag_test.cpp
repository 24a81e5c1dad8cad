// Dragging rows of the order screen with the mouse, through a real window system (the offscreen
// platform has no drag and drop): Qt's internal move on the list view must follow the move rule.

#include "settings/price_order_page.h"

#include "screen_driving.h"
#include "support/record_builders.h"

#include "ui/navigator.h"

#include <QDrag>
#include <QListView>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

using namespace merivo;
using namespace Qt::StringLiterals;
using merivo::test::namesOf;
using merivo::test::priceEntries;

namespace {

enum class Edge { top, bottom };

TEST(PriceOrderDrag, DroppedRowTakesItsNewPlace) {
    const struct {
        const char* what;
        int row;
        int onto;
        Edge edge;
        QStringList order;
    } cases[] = {{"first to the end", 0, 2, Edge::bottom, {u"B"_s, u"C"_s, u"A"_s}},
                 {"last to the top", 2, 0, Edge::top, {u"C"_s, u"A"_s, u"B"_s}},
                 {"back where it was", 1, 1, Edge::top, {u"A"_s, u"B"_s, u"C"_s}}};
    for (const auto& c : cases) {
        ui::Navigator navigator;
        navigator.setRoot(new ui::Page);
        navigator.resize(600, 700);
        navigator.QWidget::show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        auto* page = new PriceOrderPage(priceEntries({u"A"_s, u"B"_s, u"C"_s}));
        QCoro::Task<std::optional<PriceList>> outcome = navigator.push<PriceList>(page);
        QListView* list = page->listView();
        // The new screen is laid out once it fills the navigator and shows every row whole.
        const auto laidOut = [&] {
            if (!page->isVisible() || page->geometry() != navigator.contentsRect())
                return false;
            for (int row = 0; row < list->model()->rowCount(); ++row) {
                const QRect shown = list->visualRect(list->model()->index(row, 0));
                if (shown.isEmpty() || !list->viewport()->rect().contains(shown))
                    return false;
            }
            return true;
        };
        ASSERT_TRUE(QTest::qWaitFor(laidOut)) << c.what;

        QWidget* viewport = list->viewport();
        QWindow* window = viewport->window()->windowHandle();
        auto inWindow = [viewport](QPoint point) { return viewport->mapTo(viewport->window(), point); };
        const QPoint from = list->visualRect(list->model()->index(c.row, 0)).center();
        const QRect target = list->visualRect(list->model()->index(c.onto, 0));
        const QPoint to(target.center().x(), c.edge == Edge::top ? target.top() + 3 : target.bottom() - 3);
        // A step away first so that the drag starts, whatever the target.
        const QPoint start = from + QPoint(0, from.y() > 100 ? -40 : 40);

        // The drag runs its own loop; the drop is delivered from inside it, once the drag has begun
        // (the view's QDrag exists only while it runs).
        bool dropped = false;
        QTimer dragWatch;
        dragWatch.setInterval(5);
        QObject::connect(&dragWatch, &QTimer::timeout, viewport, [&] {
            if (!list->findChild<QDrag*>())
                return;
            dragWatch.stop();
            QTest::mouseMove(window, inWindow(to));
            QTest::mouseMove(window, inWindow(to));
            QTest::mouseRelease(window, Qt::LeftButton, {}, inWindow(to));
            dropped = true;
        });
        dragWatch.start();
        QTest::mousePress(window, Qt::LeftButton, {}, inWindow(from));
        QTest::mouseMove(window, inWindow(from + (start - from) / 2));
        QTest::mouseMove(window, inWindow(start));
        ASSERT_TRUE(QTest::qWaitFor([&] { return dropped; })) << c.what;

        EXPECT_EQ(namesOf(page->prices()), c.order) << c.what;
        page->goBack();
    }
}

} // namespace
