// Loading and saving the whole stored state with 100, 1,000 and 10,000 offers of 20 items each,
// through the real SQLite store, as the home screen does it: the save is timed both as a whole (on
// the worker) and for the part the interface thread waits for (taking the snapshot).

#include "offers/state_storage.h"
#include "sqlite_preferences_store.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace merivo;

namespace {

OfferList makeOffers(int count) {
    OfferList offers;
    offers.reserve(count);
    for (int i = 0; i < count; ++i) {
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
        offers.append(std::make_shared<const Offer>(std::move(offer)));
    }
    return offers;
}

struct Fixture {
    explicit Fixture(int count)
        : store(dir.filePath(QStringLiteral("merivo.sqlite")))
        , storage(store)
        , offers(makeOffers(count)) {}
    QTemporaryDir dir;
    services::SqlitePreferencesStore store;
    StateStorage storage;
    OfferList offers;
    CompanySettings settings;
    PriceList prices{PriceItem{QStringLiteral("Fuga"), {}, QStringLiteral("kg"), 1, 3.2, {}}};
};

qint64 storedBytes(Fixture& fixture) {
    const EncodedState encoded = encodeState(fixture.offers, fixture.settings, fixture.prices);
    return encoded.offers.size() + encoded.settings.size() + encoded.prices.size();
}

void saveAll(benchmark::State& state) {
    Fixture fixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto future = fixture.storage.save(fixture.offers, fixture.settings, fixture.prices);
        future.waitForFinished();
        if (future.result())
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * storedBytes(fixture));
}

// What the interface thread spends on a save before the worker takes over: only the hand-over is
// timed, so the iterations are counted (waiting for each save would dominate the run otherwise).
void saveAllInterfaceThread(benchmark::State& state) {
    Fixture fixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto future = fixture.storage.save(fixture.offers, fixture.settings, fixture.prices);
        const std::chrono::duration<double> handOver = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(handOver.count());
        future.waitForFinished();
    }
}

void load(benchmark::State& state) {
    Fixture fixture(static_cast<int>(state.range(0)));
    fixture.storage.save(fixture.offers, fixture.settings, fixture.prices).waitForFinished();
    for (auto _ : state) {
        services::SqlitePreferencesStore store(fixture.dir.filePath(QStringLiteral("merivo.sqlite")));
        StateStorage storage(store);
        auto future = storage.load();
        future.waitForFinished();
        if (future.result().state.offers.size() != fixture.offers.size())
            state.SkipWithError("load lost offers");
    }
    state.SetBytesProcessed(state.iterations() * storedBytes(fixture));
}

} // namespace

BENCHMARK(saveAll)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(saveAllInterfaceThread)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);
BENCHMARK(load)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
