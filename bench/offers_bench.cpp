// The offer screens with large data: the archive with 10,000 offers (push to first paint, and one
// screenful of scrolling), the editor with 500 items (open, and one keystroke in the discount
// field until the totals are painted) and the editor with 30 photos of 12 megapixels (open, and
// until every tile has its thumbnail).

#include "offers/archive_page.h"
#include "offers/offer_editor_page.h"
#include "offers/photo_grid.h"
#include "offers/totals_card.h"
#include "ui/navigator.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>

using namespace merivo;

namespace {

// Offers come out newest first: i runs from count down to 1, so the list starts with the highest
// number. Each offer is its own heap object behind a pointer to const.
OfferList manyOffers(int count) {
    OfferList offers;
    offers.reserve(count);
    for (int i = count; i > 0; --i) {
        Offer offer;
        // Pads to at least two digits without cutting longer numbers: 7 gives "07/05.24", 10000
        // gives "10000/05.24".
        offer.number = QStringLiteral("%1/05.24").arg(i, 2, 10, QLatin1Char('0'));
        offer.date = QStringLiteral("31.05.2024.");
        offer.time = QStringLiteral("12:00");
        // Every third offer has no client and every second no object, so the list also paints rows
        // with blanks; where i is a multiple of 6, both are empty.
        offer.client = i % 3 ? QStringLiteral("Klijent %1").arg(i) : QString();
        offer.object = i % 2 ? QStringLiteral("Kuća, Ulica %1").arg(i) : QString();
        offers.append(std::make_shared<const Offer>(offer));
    }
    return offers;
}

Offer offerWithItems(int count) {
    Offer offer;
    offer.number = QStringLiteral("01/05.24");
    for (int i = 0; i < count; ++i) {
        OfferItem item;
        item.description = QStringLiteral("Keramičke pločice, postavljanje na ljepilo, stavka %1").arg(i);
        // Quantities cycle through 1 to 7 while the unit price rises by 1 per item, so the line
        // amounts differ.
        item.quantity = 1 + i % 7;
        item.unit = QStringLiteral("m2");
        item.unitPrice = 12.5 + i;
        offer.items.append(item);
    }
    return offer;
}

// The page in a window as the navigator shows it, laid out and painted once.
void showAndPaint(QWidget& window) {
    window.resize(1280, 720);
    window.show();
    // Delivers the events queued by show() before the frame is drawn.
    QCoreApplication::processEvents();
    QImage frame(window.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&frame);
    // Paints the whole widget tree into the image before returning, so the caller's timing
    // includes a full paint whatever the window system does.
    window.render(&painter);
}

// An editor page inside its navigator. Members are initialised in declaration order, so navigator
// must stay above page: the page's constructor receives a reference to it. The struct does not
// delete page itself but hands it to the navigator with setRoot.
struct Editor {
    ui::Navigator navigator;
    OfferEditorPage* page;
    Editor(const Offer& offer)
        : page(new OfferEditorPage(offer, {}, CompanySettings(), OfferEditorServices{}, navigator, {})) {
        navigator.setRoot(page);
    }
};

void BM_ArchiveOpen(benchmark::State& state) {
    // Built before the loop, so only the page's construction and first paint are measured, not the
    // making of the offers.
    OfferList offers = manyOffers(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto page = std::make_unique<ArchivePage>(offers, OfferCallback(), OfferCallback());
        showAndPaint(*page);
        // Tearing the page down stays outside the measured time.
        state.PauseTiming();
        page.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ArchiveOpen)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ArchiveScrollOneScreen(benchmark::State& state) {
    OfferList offers = manyOffers(static_cast<int>(state.range(0)));
    ArchivePage page(offers, OfferCallback(), OfferCallback());
    showAndPaint(page);
    QScrollBar* bar = page.listView()->verticalScrollBar();
    for (auto _ : state) {
        // Moves on by one viewport height and returns to the top once that would pass the end:
        // with a maximum of 1000 and a height of 600, the positions go 0, 600, 0.
        const int next = bar->value() + page.listView()->viewport()->height();
        bar->setValue(next > bar->maximum() ? 0 : next);
        // repaint() draws at once, whereas update() would leave the drawing to a later event loop
        // pass outside the iteration.
        page.listView()->viewport()->repaint();
    }
}
BENCHMARK(BM_ArchiveScrollOneScreen)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_EditorOpen(benchmark::State& state) {
    const Offer offer = offerWithItems(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto editor = std::make_unique<Editor>(offer);
        showAndPaint(editor->navigator);
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EditorOpen)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_EditorDiscountKeystroke(benchmark::State& state) {
    Editor editor(offerWithItems(500));
    showAndPaint(editor.navigator);
    QLineEdit* discount = nullptr;
    // The field is recognised by its placeholder alone, so the text compared here must stay
    // identical to the page's.
    for (QLineEdit* edit : editor.page->findChildren<QLineEdit*>()) {
        if (edit->placeholderText() == QLatin1String("npr. 10 ili 7,5"))
            discount = edit;
    }
    discount->setFocus();
    QTest::keyClick(discount, Qt::Key_1);
    // The field already holds one digit, so the first iteration adds the 5 and the next deletes
    // it. The reported time averages both kinds of keystroke.
    bool typeDigit = true;
    for (auto _ : state) {
        // "1" <-> "15": the discount line stays, as while typing a rate.
        QTest::keyClick(discount, typeDigit ? Qt::Key_5 : Qt::Key_Backspace);
        typeDigit = !typeDigit;
        QCoreApplication::processEvents(); // layout and paint of what changed
        editor.page->totalsCard()->repaint();
    }
}
BENCHMARK(BM_EditorDiscountKeystroke)->Unit(benchmark::kMicrosecond);

// 30 photos of 4000 x 3000 pixels, written once.
const QStringList& largePhotos() {
    static QTemporaryDir folder;
    static QStringList paths;
    // Only the first call writes the files; the static folder keeps them until the program ends.
    if (paths.isEmpty()) {
        QImage photo(4000, 3000, QImage::Format_RGB32);
        QPainter painter(&photo);
        for (int y = 0; y < 3000; y += 100) {
            // The squares' hue varies with position, and the modulo keeps it within the 0 to 359
            // that fromHsv accepts: x = 3900, y = 2900 gives 390 + 414 = 804, so 84.
            for (int x = 0; x < 4000; x += 100)
                painter.fillRect(x, y, 100, 100, QColor::fromHsv((x / 10 + y / 7) % 360, 160, 200));
        }
        // The painter would otherwise still be active on the image while it is being saved.
        painter.end();
        const QString first = folder.filePath(QStringLiteral("photo_0.jpg"));
        photo.save(first, "JPG", 90);
        // Index 0 is the file just saved, so it is only listed; the other 29 are copies, which
        // costs one JPEG encoding instead of 30.
        for (int i = 0; i < 30; ++i) {
            const QString path = folder.filePath(QStringLiteral("photo_%1.jpg").arg(i));
            if (i > 0)
                QFile::copy(first, path);
            paths.append(path);
        }
    }
    return paths;
}

void BM_EditorOpenWithPhotos(benchmark::State& state) {
    Offer offer = offerWithItems(10);
    offer.previousWorks = largePhotos();
    const bool untilThumbnails = state.range(0) != 0;
    for (auto _ : state) {
        auto editor = std::make_unique<Editor>(offer);
        showAndPaint(editor->navigator);
        if (untilThumbnails) {
            // Keeps the event loop turning until no thumbnail is pending; the repaint after it
            // brings the drawing of the finished tiles into the measured time.
            while (editor->page->thumbnails().isPending())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            editor->page->photoGrid()->repaint();
        }
        state.PauseTiming();
        // With argument 0 the editor may be destroyed while thumbnails are still pending; that
        // teardown is not timed either.
        editor.reset();
        state.ResumeTiming();
    }
}
// 0: until the editor is painted (tiles still decoding); 1: until every tile shows its photo.
BENCHMARK(BM_EditorOpenWithPhotos)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
