// The stored state through the real SQLite store, with 1,000, 10,000 and 100,000 offers of 20 items
// each: saving one changed offer (on the worker, and the part the interface thread waits for),
// loading everything, reading the offers' list columns, bringing a store in the earlier
// one-text-per-key layout up to date, and the start of the interface: from the root's creation to
// the home screen showing the count, and on to the whole archive read.

#include "core/offer_rows.h"
#include "core/plural_forms.h"
#include "merivo_app.h"
#include "offers/home_page.h"
#include "sqlite_state_store.h"
#include "ui/menu_card.h"
#include "workspace/state_storage.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace merivo;

namespace {

Offer makeOffer(int i) {
    Offer offer;
    offer.number = QStringLiteral("%1/05.24").arg(i + 1, 2, 10, QLatin1Char('0'));
    offer.date = QStringLiteral("31.05.2024.");
    offer.time = QStringLiteral("23:59");
    offer.place = QStringLiteral("Zagreb");
    offer.type = QStringLiteral("Keramičarski radovi");
    offer.client = QStringLiteral("Klijent d.o.o. %1").arg(i);
    offer.clientAddress = QStringLiteral("Ilica 1, 10000 Zagreb");
    offer.object = QStringLiteral("Kupaonica, stan 12");
    offer.note = QStringLiteral("Cijene vrijede 30 dana.");
    offer.discountPercent = 7.5;
    offer.vatEnabled = true;
    for (int j = 0; j < 20; ++j) {
        offer.items.append({QStringLiteral("Polaganje keramike, stavka %1").arg(j),
                            j % 2 ? QStringLiteral("Rad / ruke") : QStringLiteral("Materijal"), 1.5 + j,
                            QStringLiteral("m2"), 12.35 + j, QStringLiteral("EUR")});
    }
    return offer;
}

// A store of `count` offers written as rows, straight through the store, a few thousand at a time.
QString makeStore(const QTemporaryDir& dir, int count) {
    const QString path = dir.filePath(QStringLiteral("merivo.sqlite"));
    services::SqliteStateStore store(path);
    for (int first = 0; first < count; first += 5000) {
        platform::StoreChanges changes;
        for (int i = first; i < std::min(count, first + 5000); ++i)
            changes.offers.append(offerRow(QUuid::createUuid().toString(QUuid::WithoutBraces), i, 0, makeOffer(i)));
        if (first == 0)
            changes.settings = recordText(CompanySettings{});
        if (!store.apply(changes).ok())
            qFatal("the store could not be written");
    }
    return path;
}

struct Loaded {
    explicit Loaded(const QString& path)
        : store(path)
        , storage(store) {
        auto future = storage.load();
        future.waitForFinished();
        offers = future.result().state.offers;
    }
    services::SqliteStateStore store;
    StateStorage storage;
    OfferList offers;
};

// One offer of the middle of the list edited and saved, as the home screen does after the editor.
void saveOneOffer(benchmark::State& state) {
    QTemporaryDir dir;
    Loaded loaded(makeStore(dir, static_cast<int>(state.range(0))));
    const qsizetype middle = loaded.offers.size() / 2;
    int edits = 0;
    for (auto _ : state) {
        Offer edited = *loaded.offers[middle];
        edited.note = QStringLiteral("Izmjena %1").arg(++edits);
        const OfferPtr replacement = std::make_shared<const Offer>(std::move(edited));
        auto future = loaded.storage.offerReplaced(loaded.offers[middle], replacement);
        loaded.offers[middle] = replacement;
        future.waitForFinished();
        if (future.result().failure)
            state.SkipWithError("save failed");
    }
}

// What the interface thread spends on a save before the worker takes over.
void saveOneOfferInterfaceThread(benchmark::State& state) {
    QTemporaryDir dir;
    Loaded loaded(makeStore(dir, static_cast<int>(state.range(0))));
    const qsizetype middle = loaded.offers.size() / 2;
    for (auto _ : state) {
        const OfferPtr replacement = std::make_shared<const Offer>(*loaded.offers[middle]);
        const auto start = std::chrono::steady_clock::now();
        auto future = loaded.storage.offerReplaced(loaded.offers[middle], replacement);
        const std::chrono::duration<double> handOver = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(handOver.count());
        loaded.offers[middle] = replacement;
        future.waitForFinished();
    }
}

void load(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = makeStore(dir, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Loaded loaded(path);
        if (loaded.offers.size() != state.range(0))
            state.SkipWithError("load lost offers");
    }
}

// The offers' list columns without their records: what a count or a list needs.
void loadOfferColumns(benchmark::State& state) {
    QTemporaryDir dir;
    services::SqliteStateStore store(makeStore(dir, static_cast<int>(state.range(0))));
    for (auto _ : state) {
        const auto columns = store.loadOfferColumns();
        if (!columns.ok() || columns.value().size() != state.range(0))
            state.SkipWithError("columns lost");
    }
}

// A store in the earlier layout (one JSON text per key) read and written back as rows.
void migrate(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    OfferList offers;
    for (int i = 0; i < count; ++i)
        offers.append(std::make_shared<const Offer>(makeOffer(i)));
    const EncodedState texts = encodeState(offers, CompanySettings{}, {});
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("merivo.sqlite"));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("earlier"));
            db.setDatabaseName(path);
            db.open();
            QSqlQuery query(db);
            query.exec(QStringLiteral("CREATE TABLE preferences(key TEXT PRIMARY KEY, value TEXT NOT NULL)"));
            query.prepare(QStringLiteral("INSERT INTO preferences VALUES(?, ?)"));
            query.addBindValue(offersKey());
            query.addBindValue(QString::fromUtf8(texts.offers));
            query.exec();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("earlier"));
        state.ResumeTiming();
        Loaded loaded(path);
        if (loaded.offers.size() != count)
            state.SkipWithError("migration lost offers");
    }
}

class FixedClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime(QDate(2024, 5, 31), QTime(12, 0)); }
};

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The program's interface started on a store of `count` offers: the time until the home screen's
// archive card shows the count (the timed figure), and the time until the whole archive is read,
// which is when the count appeared before the counts came from the list columns
// ("whole_archive_ms"). Each start is a new store object, as a new program run is.
void startToCount(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QString path = makeStore(dir, count);
    // The day's backup is written by the first start of a day; these are the later starts.
    if (!services::SqliteStateStore(path).load().ok())
        qFatal("the store could not be read");
    currentAppLanguage = AppLanguage::hr; // the program's first language
    const QString countText = countedText(count, "offerCount");
    FixedClock clock;
    double wholeArchive = 0;
    for (auto _ : state) {
        services::SqliteStateStore store(path);
        AppServices services;
        services.store = &store;
        services.clock = &clock;
        const auto start = std::chrono::steady_clock::now();
        MerivoApp app(services);
        app.show();
        const QList<ui::MenuCard*> cards = app.home().findChildren<ui::MenuCard*>();
        ui::MenuCard* archive = cards.value(1);
        while (!(archive && archive->isVisible() && archive->subtitle() == countText))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        app.repaint(); // the frame that shows it
        state.SetIterationTime(millisecondsSince(start) / 1000);
        while (app.home().isLoading())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        wholeArchive += millisecondsSince(start);
    }
    state.counters["whole_archive_ms"] = benchmark::Counter(wholeArchive, benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK(startToCount)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(saveOneOffer)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(saveOneOfferInterfaceThread)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);
BENCHMARK(load)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(loadOfferColumns)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(migrate)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
