// Finding and reusing offers with large archives: one keystroke in the archive's search field until
// the list is painted again (10,000 and 100,000 offers of 20 items), building the search index,
// opening the archive while the index is built, and duplicating an offer of 500 items until the
// editor is painted.

#include "core/offer_numbering.h"
#include "offers/archive_page.h"
#include "offers/archive_search_bar.h"
#include "offers/offer_editor_page.h"
#include "offers/offer_search_index.h"
#include "ui/navigator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>

using namespace merivo;

namespace {

const char* const firstNames[] = {"Ana",   "Ivan",   "Marko", "Petra",    "Luka",
                                  "Đurđa", "Željko", "Maja",  "Tomislav", "Ivana"};
const char* const lastNames[] = {"Horvat", "Kovačević", "Babić",    "Marić",   "Jurić",
                                 "Novak",  "Čebašek",   "Knežević", "Vuković", "Đaković"};
const char* const places[] = {"Zagreb", "Split", "Rijeka", "Osijek", "Zadar", "Ljubljana", "Maribor", "Pula"};

// A price list of 300 entries the items are mostly taken from, as in real offers.
QStringList priceNames() {
    const char* const works[] = {"Keramičke pločice",     "Gletanje zidova", "Bojanje stropa", "Hidroizolacija",
                                 "Postavljanje laminata", "Fasada",          "Žbukanje",       "Demontaža",
                                 "Silikoniranje fuga",    "Knauf pregrade"};
    QStringList names;
    for (int i = 0; i < 300; ++i)
        names.append(QStringLiteral("%1, izvedba %2").arg(QString::fromUtf8(works[i % 10])).arg(i / 10 + 1));
    return names;
}

// `count` offers of 20 items, newest first: 15 items from the price list and 5 typed by hand.
const OfferList& archiveOf(int count) {
    static std::map<int, OfferList> made;
    OfferList& offers = made[count];
    if (!offers.isEmpty())
        return offers;
    const QStringList prices = priceNames();
    offers.reserve(count);
    for (int i = count; i > 0; --i) {
        Offer offer;
        const int month = 1 + i % 12;
        offer.number =
            QStringLiteral("%1/%2.24").arg(i % 97 + 1, 2, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
        offer.date = QStringLiteral("%1.%2.%3.")
                         .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                         .arg(month, 2, 10, QLatin1Char('0'))
                         .arg(2015 + i % 10);
        offer.time = QStringLiteral("12:00");
        offer.client = QString::fromUtf8(firstNames[i % 10]) + QLatin1Char(' ') +
                       QString::fromUtf8(lastNames[(i / 10) % 10]) + QStringLiteral(" %1").arg(i);
        offer.object = QStringLiteral("Kuća, Ulica %1").arg(i);
        offer.place = QString::fromUtf8(places[i % 8]);
        offer.clientAddress = QStringLiteral("Ulica %1, %2").arg(i % 200).arg(QString::fromUtf8(places[(i + 3) % 8]));
        offer.clientEmail = QStringLiteral("klijent%1@example.com").arg(i);
        offer.clientPhone = QStringLiteral("091 %1").arg(1000000 + i);
        offer.note = i % 4 ? QString() : QStringLiteral("Rok izvedbe 30 dana od potpisa.");
        offer.status = allOfferStatuses[static_cast<std::size_t>(i % 4)];
        for (int j = 0; j < 20; ++j) {
            OfferItem item;
            item.description = j < 15 ? prices[(i * 7 + j * 13) % prices.size()]
                                      : QStringLiteral("Dodatni rad po dogovoru %1-%2").arg(i).arg(j);
            item.quantity = 1 + j % 5;
            item.unitPrice = 10 + j;
            offer.items.append(item);
        }
        offers.append(std::make_shared<const Offer>(offer));
    }
    return offers;
}

void paint(QWidget& widget) {
    QImage frame(widget.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&frame);
    widget.render(&painter);
}

struct OpenArchive {
    OfferList offers;
    ui::Navigator navigator;
    ArchivePage* page;
    explicit OpenArchive(const OfferList& list)
        : offers(list)
        , page(new ArchivePage(offers, OfferCallback(), OfferCallback())) {
        navigator.setRoot(page);
        navigator.resize(1280, 720);
        navigator.show();
        while (!page->searchReady())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        QCoreApplication::processEvents();
    }
};

// Typing "kovačević 12" key by key and taking it back with Backspace: each step is one keystroke,
// timed from the change of the field's text until the list has been laid out and painted.
void BM_SearchKeystroke(benchmark::State& state) {
    OpenArchive archive(archiveOf(static_cast<int>(state.range(0))));
    QLineEdit* field = archive.page->searchBar()->searchField();
    QListView* list = archive.page->listView();
    const QString query = QStringLiteral("kovačević 12");
    QList<QString> steps;
    for (qsizetype i = 1; i <= query.size(); ++i)
        steps.append(query.left(i));
    for (qsizetype i = query.size() - 1; i >= 0; --i)
        steps.append(query.left(i));

    double worst = 0;
    double total = 0;
    qint64 keystrokes = 0;
    for (auto _ : state) {
        for (const QString& text : steps) {
            QElapsedTimer timer;
            timer.start();
            field->setText(text);
            QCoreApplication::processEvents(); // the list's first batch is laid out
            paint(*list->viewport());
            const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            worst = std::max(worst, ms);
            total += ms;
            ++keystrokes;
        }
    }
    state.counters["ms_per_key"] = total / static_cast<double>(keystrokes);
    state.counters["worst_key_ms"] = worst;
    state.counters["keys"] = static_cast<double>(keystrokes);
}
BENCHMARK(BM_SearchKeystroke)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The search alone, without the list: the words of a whole query looked up in the index.
void BM_SearchIndexLookup(benchmark::State& state) {
    const OfferSearchIndex index(archiveOf(static_cast<int>(state.range(0))));
    const QList<QByteArray> rare{"kovacevic", "12"};
    const QList<QByteArray> absent{"zzzz"};
    for (auto _ : state) {
        benchmark::DoNotOptimize(index.matching(rare));
        benchmark::DoNotOptimize(index.matching(absent));
    }
}
BENCHMARK(BM_SearchIndexLookup)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Built on a worker thread when the archive opens; the interface never waits for it.
void BM_SearchIndexBuild(benchmark::State& state) {
    const OfferList& offers = archiveOf(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(OfferSearchIndex(offers));
}
BENCHMARK(BM_SearchIndexBuild)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// From pushing the archive to its first painted frame, the index still being built meanwhile.
void BM_ArchiveFirstFrame(benchmark::State& state) {
    const OfferList& offers = archiveOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        OfferList list = offers;
        auto navigator = std::make_unique<ui::Navigator>();
        auto* page = new ArchivePage(list, OfferCallback(), OfferCallback());
        navigator->setRoot(page);
        navigator->resize(1280, 720);
        navigator->show();
        QCoreApplication::processEvents();
        paint(*navigator);
        state.PauseTiming();
        while (!page->searchReady())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        navigator.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ArchiveFirstFrame)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

// What "Duplicate" does: the copy stamped with the next number, and the editor opened and painted.
void BM_DuplicateOpensEditor(benchmark::State& state) {
    Offer source = *archiveOf(10000).front();
    source.items.clear();
    for (int i = 0; i < 500; ++i) {
        OfferItem item;
        item.description = QStringLiteral("Keramičke pločice, postavljanje na ljepilo, stavka %1").arg(i);
        item.quantity = 1 + i % 7;
        item.unitPrice = 12.5 + i;
        source.items.append(item);
    }
    const OfferList& offers = archiveOf(10000);
    const QDateTime now = QDateTime::currentDateTime();
    for (auto _ : state) {
        auto navigator = std::make_unique<ui::Navigator>();
        const Offer duplicate = duplicateOffer(source, offers, now);
        navigator->setRoot(
            new OfferEditorPage(duplicate, {}, CompanySettings(), OfferEditorServices{}, *navigator, {}));
        navigator->resize(1280, 720);
        navigator->show();
        QCoreApplication::processEvents();
        paint(*navigator);
        state.PauseTiming();
        navigator.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DuplicateOpensEditor)->Unit(benchmark::kMillisecond);

} // namespace
