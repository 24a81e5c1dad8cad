// The preview screen as the user meets it: the title, the four buttons two by two, the zoom and
// pan viewer with its limits and fit button, and the busy state while an export runs.

#include "core/app_language.h"
#include "core/catalogue.h"
#include "fakes/fake_export_services.h"
#include "offer_document.h"
#include "preview_page.h"
#include "preview_spinner.h"
#include "preview_viewer.h"
#include "ui/elided_label.h"
#include "ui/message_bar.h"

#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace merivo;

namespace {

// One short item, 12.5 m2 at 20, so the page has no reason to leave out the QR code; a test that
// needs other contents changes the fixture's copy before the page is built.
Offer sampleOffer() {
    Offer offer;
    offer.number = QStringLiteral("01/03.24");
    offer.date = QStringLiteral("15.03.2024.");
    offer.time = QStringLiteral("10:30");
    offer.client = QStringLiteral("Kupac");
    offer.object = QStringLiteral("Kuća");
    OfferItem tiles;
    tiles.description = QStringLiteral("Pločice");
    tiles.quantity = 12.5;
    tiles.unit = QStringLiteral("m2");
    tiles.unitPrice = 20;
    offer.items = {tiles};
    return offer;
}

struct PreviewFixture : ::testing::Test {
    // The language is a global that outlives a test, so it is set again for each one. fitButton()
    // depends on it, as it looks for a Croatian name.
    PreviewFixture() {
        currentAppLanguage = AppLanguage::hr;
        services.downloads = &downloads;
        services.gallery = &gallery;
        services.printing = &printing;
        services.urlLauncher = &launcher;
    }

    // Builds the page from the offer as it is now, so changes to the offer must come first. A
    // second call replaces the page, and references taken from the earlier one then dangle.
    PreviewPage& shownPage(QSize size = QSize(600, 900)) {
        page = std::make_unique<PreviewPage>(offer, settings, services);
        page->resize(size);
        page->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        return *page;
    }

    // 120 is the wheel's delta for one notch; a positive count zooms in. All the notches go in a
    // single event at the centre, handled before sendEvent() returns.
    void wheel(PreviewViewer& viewer, int notches) {
        const QPointF at = viewer.rect().center();
        QWheelEvent event(at, viewer.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&viewer, &event);
    }

    // A single move covers the whole distance, so the pan asked for is to minus from. The end
    // point may lie far outside the viewer.
    void drag(PreviewViewer& viewer, QPoint from, QPoint to) {
        QTest::mousePress(&viewer, Qt::LeftButton, {}, from);
        QTest::mouseMove(&viewer, to);
        QTest::mouseRelease(&viewer, Qt::LeftButton, {}, to);
    }

    Offer offer = sampleOffer();
    CompanySettings settings;
    test::FakeDownloadsSaver downloads;
    test::FakeGallerySaver gallery;
    test::FakePrinting printing;
    test::FakeUrlLauncher launcher;
    AppServices services;
    // Declared last and so destroyed first, while the offer, the settings and the fakes it was
    // given still exist.
    std::unique_ptr<PreviewPage> page;
};

// Searches all descendants by accessible name. The result is null when no button bears the
// Croatian name, which is also what happens in another language.
QToolButton* fitButton(QWidget& page) {
    for (auto* button : page.findChildren<QToolButton*>()) {
        if (button->accessibleName() == QStringLiteral("Uklopi cijelu stranicu"))
            return button;
    }
    return nullptr;
}

} // namespace

TEST_F(PreviewFixture, TitleAndFourButtonsTwoByTwo) {
    PreviewPage& preview = shownPage(QSize(600, 900));

    EXPECT_EQ(preview.title(), QStringLiteral("Merivo 01/03.24"));
    ASSERT_NE(fitButton(preview), nullptr);
    const char* labels[] = {"savePdf", "print", "saveJpg", "sendEmail"};
    // Whole-number division gives 577 / 2 = 288; the check below allows a pixel either way because
    // 577 cannot be split evenly.
    const int width = (600 - 23) / 2;
    for (int i = 0; i < 4; ++i) {
        QPushButton* button = preview.exportButtons()[i];
        EXPECT_EQ(button->text(), text::trc(labels[i]));
        EXPECT_EQ(button->accessibleName(), text::trc(labels[i]));
        EXPECT_NEAR(button->width(), width, 1) << labels[i];
        EXPECT_EQ(button->iconSize(), QSize(19, 19));
    }
    // The buttons are listed row by row: 0 and 1 above, 2 and 3 below. The gaps are measured from
    // the end of one button to the start of the next.
    const auto& b = preview.exportButtons();
    EXPECT_EQ(b[0]->y(), b[1]->y());
    EXPECT_EQ(b[2]->y(), b[3]->y());
    EXPECT_EQ(b[2]->y() - (b[0]->y() + b[0]->height()), 7);
    EXPECT_EQ(b[1]->x() - (b[0]->x() + b[0]->width()), 7);
    EXPECT_EQ(b[3]->objectName(), QStringLiteral("filledButton")); // the e-mail button is the filled one
}

TEST_F(PreviewFixture, ALongNumberIsCutInTheTitleBar) {
    offer.number = QString(200, QLatin1Char('7'));
    PreviewPage& preview = shownPage(QSize(400, 700));
    auto* label = preview.findChild<ui::ElidedLabel*>(QStringLiteral("pageTitle"));
    ASSERT_NE(label, nullptr);
    // 0x2026 is the ellipsis. text() holds the shortened form that is shown, while fullText() must
    // still hold all 200 digits.
    EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << label->text().toStdString();
    EXPECT_EQ(label->fullText(), QStringLiteral("Merivo ") + offer.number);
}

TEST_F(PreviewFixture, SaysWhyTheQrCodeIsLeftOutWhenTheOfferIsTooLongForIt) {
    EXPECT_TRUE(shownPage().messageBar()->text().isEmpty());
    // The client grows to 6 × 500 = 3000 characters. The page already shown is not asked to
    // update: the next shownPage() builds another from the longer offer.
    offer.client = QStringLiteral("Kupac ").repeated(500);
    EXPECT_EQ(shownPage().messageBar()->text(), text::trc("qrLeftOut"));
}

TEST_F(PreviewFixture, ZoomStaysBetweenTheFittedPageAndThreeTimesIt) {
    PreviewViewer& viewer = *shownPage().viewer();
    // The identity transform stands for the fitted page: zoom and pan come on top of the fit, so
    // zoom 1 means fitted and not actual size.
    EXPECT_EQ(viewer.transformation(), QTransform());

    wheel(viewer, -5); // zooming out from the fitted page goes nowhere
    EXPECT_EQ(viewer.zoom(), 1.0);
    // Each notch multiplies the zoom by 1.2, so two give 1.2 × 1.2 = 1.44. Starting from exactly 1
    // also shows that the five notches refused above were not saved up.
    wheel(viewer, 2);
    EXPECT_NEAR(viewer.zoom(), 1.44, 1e-9);
    // Unlimited, this would be 1.44 × 1.2^20, about 55. The limit itself is stored, so the
    // comparison can be exact, as it is for the lower limit after the next turn.
    wheel(viewer, 20);
    EXPECT_EQ(viewer.zoom(), PreviewViewer::maxZoom);
    wheel(viewer, -30);
    EXPECT_EQ(viewer.zoom(), 1.0);
}

TEST_F(PreviewFixture, DraggingPansTheZoomedPageWithinItsBoundsAndFitShowsItWhole) {
    PreviewPage& preview = shownPage();
    PreviewViewer& viewer = *preview.viewer();
    const QPoint centre = viewer.rect().center();

    drag(viewer, centre, centre + QPoint(-100, -100)); // fitted: nothing to pan
    EXPECT_EQ(viewer.transformation(), QTransform());

    wheel(viewer, 4); // about 2×, around the centre
    const QTransform zoomed = viewer.transformation();
    // 1.2^4 is about 2.07, and zooming around the centre leaves room to pan on every side. Both
    // small moves therefore stay within the bounds and shift the view one to one.
    drag(viewer, centre, centre + QPoint(30, -40));
    EXPECT_NEAR(viewer.transformation().dx(), zoomed.dx() + 30, 1e-6);
    EXPECT_NEAR(viewer.transformation().dy(), zoomed.dy() - 40, 1e-6);

    // Far beyond the edge: the view stops at the page box's corner.
    drag(viewer, centre, centre + QPoint(5000, 5000));
    // An offset above 0 would open a gap at the left or top, so 0 is the upper bound.
    EXPECT_EQ(viewer.transformation().dx(), 0);
    EXPECT_EQ(viewer.transformation().dy(), 0);
    drag(viewer, centre, centre - QPoint(5000, 5000));
    // The lower bound puts the far edge of the zoomed box on the view's edge: a view 500 wide at
    // zoom 2.07 may go down to 500 × (1 - 2.07) = -535. At zoom 1 both bounds are 0, which is why
    // the fitted page could not be dragged.
    EXPECT_NEAR(viewer.transformation().dx(), viewer.width() * (1 - viewer.zoom()), 1e-6);
    EXPECT_NEAR(viewer.transformation().dy(), viewer.height() * (1 - viewer.zoom()), 1e-6);

    fitButton(preview)->click();
    EXPECT_EQ(viewer.transformation(), QTransform());
}

TEST_F(PreviewFixture, AResizedViewKeepsTheZoomedViewWithinTheNewBounds) {
    PreviewPage& preview = shownPage(QSize(800, 900));
    PreviewViewer& viewer = *preview.viewer();
    // 1.2^6 is about 2.99, just under the upper limit.
    wheel(viewer, 6);
    viewer.panBy(QPointF(-5000, -5000)); // the far corner

    preview.resize(400, 500);
    // Lets the layout pass the new size on to the viewer. The old offset is then too far out: at
    // this zoom a width of 800 allows about -1589, but a width of 400 only about -794.
    QApplication::processEvents();

    const QTransform& t = viewer.transformation();
    EXPECT_GE(t.dx(), viewer.width() * (1 - t.m11()) - 1e-6);
    EXPECT_GE(t.dy(), viewer.height() * (1 - t.m11()) - 1e-6);
}

// The smaller of the two side ratios is the scale, and the space left over is halved. In the first
// case min(1588 / 794, 1000 / 1000) = 1, so the sheet keeps its size and starts at (1588 - 794) /
// 2 = 397.
TEST(FittedSheetRect, FitsWholeAndCentred) {
    const struct {
        QSizeF sheet, view;
        QRectF fitted;
    } cases[] = {
        {{794, 1000}, {1588, 1000}, {397, 0, 794, 1000}},   // wide view: full height, centred across
        {{794, 1000}, {397, 2000}, {0, 750, 397, 500}},     // tall view: full width, centred down
        {{794, 1000}, {1588, 4000}, {0, 1000, 1588, 2000}}, // a small sheet is enlarged
        {{794, 1000}, {0, 500}, {}},                        // nothing to fit into
    };
    for (const auto& c : cases)
        EXPECT_EQ(fittedSheetRect(c.sheet, c.view), c.fitted);
}

TEST(PaintPreview, PaintsTheSheetFittedAndZoomedWithoutAWidget) {
    const QColor background(200, 200, 200);
    const QSizeF view(1200, 600);
    Offer offer = sampleOffer();
    const layout::BlockPtr sheet = buildPreviewDocument(offer, CompanySettings(), AppLanguage::hr);
    // The sheet has a fixed width, and its height follows from the contents, so it must be
    // measured before it can be fitted.
    const QSizeF sheetSize(previewSheetWidth, sheet->measure(previewSheetWidth).height());
    const QRectF fitted = fittedSheetRect(sheetSize, view);

    QImage fittedImage(view.toSize(), QImage::Format_RGB32);
    // A new QImage has undefined pixels. The fill also gives the checks a known colour to find
    // where the sheet does not reach.
    fittedImage.fill(background);
    QPainter painter(&fittedImage);
    paintPreview(painter, *sheet, sheetSize, view, QTransform());
    // The painter must let go of this image before it can begin on the next one.
    painter.end();
    // The sheet's white margin inside the fitted rect; the background beside it.
    EXPECT_EQ(fittedImage.pixelColor((fitted.topLeft() + QPointF(3, 3)).toPoint()), QColor(Qt::white));
    EXPECT_EQ(fittedImage.pixelColor(int(fitted.left()) / 2, 300), background);

    // Three times from the top-left corner: the sheet now reaches the view's left part.
    QImage zoomedImage(view.toSize(), QImage::Format_RGB32);
    zoomedImage.fill(background);
    painter.begin(&zoomedImage);
    paintPreview(painter, *sheet, sheetSize, view, QTransform::fromScale(3, 3));
    painter.end();
    // Scaling from the origin moves the sheet's left edge to three times its fitted position; ten
    // pixels further in lies on the sheet.
    EXPECT_NE(zoomedImage.pixelColor(int(fitted.left()) * 3 + 10, 5), background);
}

TEST_F(PreviewFixture, WhileAnExportRunsTheSpinnerReplacesTheDocumentAndButtonsAreOff) {
    PreviewPage& preview = shownPage();
    // Must come before the click, or the print call would run through without stopping and the
    // busy state could not be observed.
    printing.held.hold();

    preview.exportButtons()[1]->click(); // print
    // Runs the event loop until the fake has recorded the call and stopped; the checks below mean
    // nothing before that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return printing.held.waiting(); }));

    EXPECT_TRUE(preview.busy());
    EXPECT_TRUE(preview.spinner()->isVisible());
    EXPECT_FALSE(preview.viewer()->isVisible());
    for (QPushButton* button : preview.exportButtons())
        EXPECT_FALSE(button->isEnabled());
    // Called directly, since a click on a disabled button does nothing and would not reach the
    // page's own guard. The fake records a save before it waits, so an empty list proves none
    // began.
    preview._savePdf(); // a second export does not start while one runs
    EXPECT_TRUE(downloads.calls.isEmpty());

    printing.held.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview.busy(); }));
    EXPECT_TRUE(preview.viewer()->isVisible());
    EXPECT_FALSE(preview.spinner()->isVisible());
    for (QPushButton* button : preview.exportButtons())
        EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(printing.printCalls.size(), 1);
    EXPECT_TRUE(preview.messageBar()->text().isEmpty()); // printing tells nothing
}

TEST_F(PreviewFixture, ALanguageChangeSetsTheButtonsAnew) {
    PreviewPage& preview = shownPage();
    // Set before the event is sent, so that the page finds the new language when it handles the
    // change.
    currentAppLanguage = AppLanguage::de;
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(&preview, &change);

    const char* labels[] = {"savePdf", "print", "saveJpg", "sendEmail"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(preview.exportButtons()[i]->text(), text::tr(labels[i], AppLanguage::de));
    // A fixed text as well, because the loop would also pass if the lookup gave the same wrong
    // text on both sides.
    EXPECT_EQ(preview.exportButtons()[0]->text(), QStringLiteral("PDF speichern"));
    EXPECT_FALSE(preview.viewer()->sheetSize().isEmpty()); // the sheet is laid out again
    currentAppLanguage = AppLanguage::hr;
}
