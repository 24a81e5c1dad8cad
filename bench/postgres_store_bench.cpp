// The shared store against a local PostgreSQL 15 of its own (fsync on, 127.0.0.1) holding
// 10,000 offers: from a program's start to the archive's count, loading everything, saving one
// changed offer and one new offer (its number settled in the same transaction), how long a
// colleague's save takes to reach another program's list, and saving one changed price entry.
//
// `postgres_store_bench --load-test PROGRAMS SECONDS` runs the bounded load test instead:
// PROGRAMS processes save new offers for SECONDS, then it checks that every save reported as
// done is stored and that no number was handed out twice.

#include "postgres_state_store.h"
#include "postgres_test_server.h"
#include "sample_offer_row.h"
#include "workspace/state_storage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QThread>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

using merivo::platform::OfferRow;
using merivo::platform::SharedServer;
using merivo::platform::StoreChanges;
using merivo::platform::StoreProblem;
using merivo::services::PostgresStateStore;
using merivo::test::PostgresTestServer;
using merivo::test::sampleOfferRow;
using merivo::test::writing;

namespace {

constexpr int archiveSize = 10000;

// An offer of about the size of one with 20 items (2.9 kB of JSON).
OfferRow offer(const QString& number, qint64 position) {
    QByteArray json = "{\"number\":\"" + number.toUtf8() + "\",\"items\":[";
    for (int item = 0; item < 20; ++item)
        json += QByteArray(item == 0 ? "" : ",") +
                "{\"name\":\"Gletanje i bojanje zidova\",\"unit\":\"m2\",\"quantity\":12.5,\"price\":8.4,"
                "\"type\":\"Rad / ruke\",\"currency\":\"EUR\",\"note\":\"dvaput\"}";
    return sampleOfferRow(number, QStringLiteral("Ana Kovač"), position, json + "]}");
}

QString numberOf(int counter) {
    return QStringLiteral("%1/12.26").arg(counter, 2, 10, QLatin1Char('0'));
}

struct Archive {
    std::unique_ptr<PostgresTestServer> server = std::make_unique<PostgresTestServer>(true);
    SharedServer address = server->address();
    QList<OfferRow> rows;

    Archive() {
        PostgresStateStore store(address, QString::fromUtf8(PostgresTestServer::password));
        for (int start = 0; start < archiveSize; start += 1000) {
            StoreChanges changes;
            for (int i = start; i < start + 1000; ++i)
                changes.offers.append(offer(numberOf(i + 1), -i));
            if (!store.apply(changes).ok())
                std::abort();
            for (OfferRow& row : changes.offers)
                row.revision = 1;
            rows += changes.offers;
        }
    }
    std::unique_ptr<PostgresStateStore> program() const {
        return std::make_unique<PostgresStateStore>(address, QString::fromUtf8(PostgresTestServer::password));
    }
};

Archive& archive() {
    static Archive instance;
    return instance;
}

void BM_StartToCount(benchmark::State& state) {
    Archive& shared = archive();
    for (auto _ : state) {
        // A fresh program: connect, check the schema, read the list's columns.
        auto store = shared.program();
        const auto columns = store->loadOfferColumns();
        if (!columns.ok() || columns.value().size() != archiveSize)
            state.SkipWithError("the archive was not read");
    }
}
BENCHMARK(BM_StartToCount)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadEverything(benchmark::State& state) {
    auto store = archive().program();
    for (auto _ : state) {
        const auto records = store->load();
        if (!records.ok() || records.value().offers.size() != archiveSize)
            state.SkipWithError("the archive was not read");
    }
}
BENCHMARK(BM_LoadEverything)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveChangedOffer(benchmark::State& state) {
    Archive& shared = archive();
    auto store = shared.program();
    OfferRow& row = shared.rows[archiveSize / 2];
    for (auto _ : state) {
        if (!store->apply(writing({row})).ok())
            state.SkipWithError("the save failed");
        ++row.revision;
    }
}
BENCHMARK(BM_SaveChangedOffer)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveNewOffer(benchmark::State& state) {
    Archive& shared = archive();
    auto store = shared.program();
    static int counter = archiveSize + 1000; // numbers stay new across repetitions
    for (auto _ : state) {
        ++counter;
        if (!store->apply(writing({offer(numberOf(counter), -counter)})).ok())
            state.SkipWithError("the save failed");
    }
}
BENCHMARK(BM_SaveNewOffer)->Unit(benchmark::kMillisecond)->UseRealTime();

// One estimator's program with its working list, as the home screen holds it.
struct Program {
    explicit Program(const SharedServer& server)
        : store(server, QString::fromUtf8(PostgresTestServer::password))
        , storage(store) {
        auto loading = storage.load();
        loading.waitForFinished();
        offers = loading.result().state.offers;
        prices = loading.result().state.prices;
    }
    PostgresStateStore store;
    merivo::StateStorage storage;
    merivo::OfferList offers;
    merivo::PriceList prices;
};

// One entry of a price list of `range(0)` entries changed and saved: the stored list is read
// under the price lock, this program's change merged into it and that one entry written.
void BM_SavePriceEntry(benchmark::State& state) {
    Archive& shared = archive();
    const auto entries = static_cast<int>(state.range(0));
    {
        Program first(shared.address);
        merivo::PriceList list;
        for (int i = 0; i < entries; ++i) {
            merivo::PriceItem entry;
            entry.name = QStringLiteral("Stavka %1").arg(i);
            entry.price = i;
            list.append(entry);
        }
        auto saving = first.storage.settingsChanged({}, list);
        saving.waitForFinished();
        if (saving.result().failure) {
            state.SkipWithError("the price list was not stored");
            return;
        }
    }
    Program program(shared.address);
    merivo::PriceList list = program.prices;
    if (list.size() != entries) {
        state.SkipWithError("the price list was not read");
        return;
    }
    for (auto _ : state) {
        list[entries / 2].price += 1;
        auto saving = program.storage.settingsChanged({}, list);
        saving.waitForFinished();
        if (saving.result().failure)
            state.SkipWithError("the save failed");
    }
}

// From the moment Ana saves a changed offer to the moment Marko's list shows it: her save, the
// server's notification, his program's check of the list's columns and the reading of what
// changed, as the home screen does on a notification.
void BM_ColleaguesChangeSeen(benchmark::State& state) {
    Archive& shared = archive();
    Program ana(shared.address);
    Program marko(shared.address);
    QObject receiver;
    bool notified = false;
    marko.storage.watchForChanges(&receiver, [&notified](const QString&) { notified = true; });
    QThread::msleep(500); // the listener connects
    QCoreApplication::processEvents();
    int round = 0;
    double notifiedAfter = 0; // seconds from the save's start, summed over the rounds
    for (auto _ : state) {
        notified = false;
        const merivo::OfferPtr before = ana.offers[archiveSize / 3];
        auto changed = std::make_shared<merivo::Offer>(*before);
        changed->client = QStringLiteral("Klijent %1").arg(++round);
        const auto started = std::chrono::steady_clock::now();
        auto saving = ana.storage.offerReplaced(before, changed);
        saving.waitForFinished();
        ana.offers[archiveSize / 3] = changed;
        QElapsedTimer waited;
        waited.start();
        while (!notified && waited.elapsed() < 10000) {
            QCoreApplication::processEvents();
            QThread::usleep(200);
        }
        notifiedAfter += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        auto refreshing = marko.storage.refresh(QStringLiteral("offers"));
        refreshing.waitForFinished();
        const auto adopted = marko.storage.adoptRefreshed(marko.offers, refreshing.result(), {}, true);
        const auto seen = std::chrono::steady_clock::now();
        if (!notified || !adopted || adopted->offers.value(archiveSize / 3)->client != changed->client) {
            state.SkipWithError("the colleague's change did not arrive");
            break;
        }
        marko.offers = adopted->offers;
        state.SetIterationTime(std::chrono::duration<double>(seen - started).count());
    }
    state.counters["notified_ms"] = benchmark::Counter(notifiedAfter * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ColleaguesChangeSeen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_SavePriceEntry)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

// One program of the load test: saves new offers until `seconds` are over, each with the next
// number after the highest stored; a number taken meanwhile is tried again with the next one.
// Prints how many saves were reported as done.
int saveUntil(const SharedServer& server, int seconds) {
    PostgresStateStore store(server, QString::fromUtf8(PostgresTestServer::password));
    QElapsedTimer clock;
    clock.start();
    int saved = 0;
    while (clock.elapsed() < static_cast<qint64>(seconds) * 1000) {
        const auto columns = store.loadOfferColumns();
        if (!columns.ok())
            return 2;
        int highest = 0;
        for (const OfferRow& row : columns.value())
            highest = std::max(highest, row.columns.number.section(QLatin1Char('/'), 0, 0).toInt());
        const auto result = store.apply(writing({offer(numberOf(highest + 1), -highest)}));
        if (result.ok())
            ++saved;
        else if (result.problem().kind != StoreProblem::Kind::NumberTaken)
            return 3;
    }
    std::printf("%d\n", saved);
    return 0;
}

int loadTest(int programs, int seconds) {
    PostgresTestServer server(true);
    const SharedServer address = server.address();
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int i = 0; i < programs; ++i) {
        auto process = std::make_unique<QProcess>();
        process->start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--save-for"), QString::number(server.port()), QString::number(seconds)});
        processes.push_back(std::move(process));
    }
    int reported = 0;
    for (auto& process : processes) {
        process->waitForFinished(seconds * 1000 + 120000);
        if (process->exitCode() != 0) {
            std::fprintf(stderr, "a program failed with exit code %d\n", process->exitCode());
            return 1;
        }
        reported += QString::fromUtf8(process->readAllStandardOutput()).trimmed().toInt();
    }
    PostgresStateStore store(address, QString::fromUtf8(PostgresTestServer::password));
    const auto columns = store.loadOfferColumns();
    QSet<QString> numbers;
    for (const OfferRow& row : columns.value())
        numbers.insert(row.columns.number);
    const qsizetype stored = columns.value().size();
    std::printf("%d programs, %d s: %d saves reported, %lld stored, %lld distinct numbers\n", programs, seconds,
                reported, static_cast<long long>(stored), static_cast<long long>(numbers.size()));
    return stored == reported && numbers.size() == stored ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 4 && arguments[1] == QLatin1String("--save-for")) {
        const SharedServer server{QStringLiteral("127.0.0.1"), arguments[2].toInt(),
                                  QString::fromLatin1(PostgresTestServer::database),
                                  QString::fromLatin1(PostgresTestServer::user), false};
        return saveUntil(server, arguments[3].toInt());
    }
    if (arguments.size() == 4 && arguments[1] == QLatin1String("--load-test"))
        return loadTest(arguments[2].toInt(), arguments[3].toInt());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
