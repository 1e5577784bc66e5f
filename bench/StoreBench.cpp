/*
 * Times three parts of the dashboard's storage: the store's tick over 500 widgets, the reading of
 * a dashboard file and the writing of the payload cache. Sample boards and payloads are built in
 * memory, and the files go into one temporary folder shared by the whole run. Each benchmark
 * reaches environment() before it touches a file, which creates the application and points the
 * data folder variable at that folder.
 */
#include "BenchSamples.h"

#include "services/ServiceError.h"
#include "store/DashboardStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>

namespace {

// One application and one private data folder for the whole run.
struct Environment {
    // QCoreApplication keeps references to argc and argv, so they are members declared before app:
    // they are built first and outlive it.
    int argc = 1;
    char name[8] = "bench";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    QTemporaryDir folder;

    // Runs after the members are built, so the folder already exists when its path is published.
    // QTemporaryDir removes it again on destruction.
    Environment() { qputenv("VANTOBEL_DATA_DIR", folder.path().toUtf8()); }
};

Environment& environment()
{
    static Environment env;
    return env;
}

// makeWidget cycles through these nine kinds, so widgets 0, 9 and 18 are weather. Adding or
// reordering kinds changes the mix that the timings rest on.
constexpr std::array kinds{WidgetKind::weather, WidgetKind::news,  WidgetKind::stocks,
                           WidgetKind::crypto,  WidgetKind::tarot, WidgetKind::clock,
                           WidgetKind::system,  WidgetKind::air,   WidgetKind::currency};

WidgetSpec makeWidget(int i)
{
    WidgetSpec spec{QUuid::createUuid(), kinds[size_t(i) % kinds.size()], 6, std::nullopt};
    if (spec.kind == WidgetKind::weather) {
        WidgetConfig config;
        config.place = Place{QStringLiteral("Lisbon"), 38.72, -9.14};
        config.usesCelsius = true;
        spec.config = config;
    }
    return spec;
}

DashboardBoard makeBoard(int index, int widgets)
{
    DashboardBoard board{QUuid::createUuid(),
                         QStringLiteral("Board %1").arg(index),
                         {},
                         BoardKind::grid,
                         std::nullopt};
    // Cuts the widgets into sections of 25, the last one taking the remainder: 60 widgets give
    // sections of 25, 25 and 10, 500 give 20 full ones, and zero gives none.
    for (int s = 0; s * 25 < widgets; ++s) {
        DashboardSection section{QUuid::createUuid(), QStringLiteral("Section %1").arg(s), {}};
        for (int w = s * 25; w < std::min(widgets, (s + 1) * 25); ++w)
            section.widgets.push_back(makeWidget(w));
        board.layout.sections.push_back(std::move(section));
    }
    return board;
}

// Replaces the dashboard.json of whichever benchmark ran before, so each one writes its own board
// first and their order does not matter. The file is flushed and closed on return, before a reader
// opens it.
void writeDashboard(const DashboardCollection& collection)
{
    QFile file(QDir(environment().folder.path()).filePath(QStringLiteral("dashboard.json")));
    file.open(QIODevice::WriteOnly);
    file.write(DashboardDocument::fileBytes(collection));
}

// A fixed moment instead of the present one, so the sample payloads and due times do not depend on
// when the bench runs.
const QDateTime start = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);

// A started store whose one board holds 500 visible widgets, on a clock the bench moves.
struct BigBoard {
    // The clock lambda below reads this through the captured pointer, so a BigBoard has to stay
    // where it was built; a moved one would leave the store reading the old object.
    QDateTime now = start;
    std::unique_ptr<DashboardStore> store;

    BigBoard()
    {
        environment();
        auto board = makeBoard(0, 500);
        writeDashboard(DashboardCollection{{board}, board.id, 2});
        DashboardStore::Dependencies deps;
        deps.clock = [this] { return now; };
        // Returning the lower bound takes chance out of the runs.
        deps.random = [](double low, double) { return low; };
        // Each dispatched load ends at once with an error, so the ticks are measured without
        // network traffic or payload work.
        deps.dispatcher = [](const WidgetSpec&, const FetchContext&) -> WidgetPayload {
            throw ServiceError::empty();
        };
        deps.context = [] { return FetchContext{}; };
        // An hour between the store's own ticks leaves the loop's calls as the ones being timed.
        deps.tickInterval = std::chrono::hours(1);
        store = std::make_unique<DashboardStore>(deps);
        QSet<QUuid> visible;
        for (const auto& spec : store->activeWidgets())
            visible.insert(spec.id);
        store->start();
        store->setVisible(visible);
    }
};

void BM_TickNothingDue(benchmark::State& state)
{
    BigBoard big;
    big.now = start.addSecs(-3600); // every widget due later
    for (auto _ : state)
        big.store->tick();
    // Checked after the loop, so the check adds nothing to the measured time.
    if (big.store->inFlightCount() != 0)
        state.SkipWithError("a load started");
}
BENCHMARK(BM_TickNothingDue)->Unit(benchmark::kMicrosecond);

// The same with the pass over all 500 widgets that follows any change.
void BM_TickNothingDueFullPass(benchmark::State& state)
{
    BigBoard big;
    big.now = start.addSecs(-3600);
    // Matches no widget on the board, so the call in the loop cancels no real load.
    const QUuid none = QUuid::createUuid();
    for (auto _ : state) {
        big.store->cancelLoad(none); // forgets that the board was at rest
        big.store->tick();
    }
}
BENCHMARK(BM_TickNothingDueFullPass)->Unit(benchmark::kMicrosecond);

// Network loads and local ones (calendar, this computer) each fill their own slots.
void BM_TickFillingTheSlotsOf500Due(benchmark::State& state)
{
    BigBoard big;
    big.now = start.addSecs(86400); // every widget due
    for (auto _ : state) {
        big.store->tick();
        // Only tick() is timed. The check, the cancelling and the event processing run with the
        // clock stopped and free the slots again; without them the next tick would find the slots
        // taken and start nothing.
        state.PauseTiming();
        if (big.store->inFlightCount() !=
            DashboardStore::maxScheduledLoads + DashboardStore::maxLocalLoads) {
            state.SkipWithError("expected every slot filled");
            break;
        }
        for (const auto& spec : big.store->activeWidgets())
            big.store->cancelLoad(spec.id);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TickFillingTheSlotsOf500Due)->Unit(benchmark::kMicrosecond);

// A dashboard of 40 boards of 25 widgets read and decoded. Target: under 3 ms.
void BM_LoadDashboardFile(benchmark::State& state)
{
    environment();
    DashboardCollection collection;
    // 40 boards of 25 widgets are 1000 widgets, one full section to a board.
    for (int b = 0; b < 40; ++b)
        collection.boards.push_back(makeBoard(b, 25));
    collection.activeBoardID = collection.boards.front().id;
    writeDashboard(collection);
    const QString path =
        QDir(environment().folder.path()).filePath(QStringLiteral("dashboard.json"));
    for (auto _ : state) {
        auto loaded = DashboardStore::loadCollection(path);
        // A failed read would be quick and look like a good result, so the board count is checked.
        if (loaded.collection.boards.size() != 40)
            state.SkipWithError("not read");
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_LoadDashboardFile)->Unit(benchmark::kMillisecond);

// Even entries weather forecasts, odd ones four stock quotes with a day of half-hour candles
// (about 7 kB an entry), or weather only (under 1 kB) with `light`.
WidgetPayload samplePayload(int i, bool light = false)
{
    // Entry 3 is stock quotes in the mixed set and weather with `light`; entry 4 is weather in
    // both.
    return light || i % 2 == 0 ? BenchSamples::weather(start) : BenchSamples::stocks(start);
}

PayloadCacheFile::Entries sampleEntries(bool light)
{
    // In the mixed set the 300 entries are 150 of each sort, under random ids.
    PayloadCacheFile::Entries entries;
    for (int i = 0; i < 300; ++i)
        entries.emplace(json::uuidText(QUuid::createUuid()),
                        PayloadCacheEntry{start, samplePayload(i, light)});
    return entries;
}

QString cachePath()
{
    return QDir(environment().folder.path()).filePath(QStringLiteral("cache.json"));
}

// Every entry encoded afresh, as after a start. Argument 1: weather entries only. Target:
// 300 entries under 25 ms.
void BM_WriteCacheFileFirstTime(benchmark::State& state)
{
    environment();
    const auto entries = sampleEntries(state.range(0) == 1);
    for (auto _ : state) {
        state.PauseTiming();
        // A new cache for each iteration, built off the clock: one already written would measure
        // the case of the next benchmark instead.
        PayloadCache cache(entries);
        state.ResumeTiming();
        if (!cache.write(cachePath()))
            state.SkipWithError("not written");
    }
    // The size of the last file written, so the time can be judged against the amount of data.
    state.counters["bytes"] = double(QFile(cachePath()).size());
}
BENCHMARK(BM_WriteCacheFileFirstTime)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The write that follows one load: one entry changed.
void BM_WriteCacheFileAfterOneLoad(benchmark::State& state)
{
    environment();
    const auto entries = sampleEntries(state.range(0) == 1);
    PayloadCache cache(entries);
    // The first full write stays outside the loop, so the timed ones start from a cache that was
    // already written.
    cache.write(cachePath());
    const QString changed = entries.begin()->first;
    int i = 0;
    for (auto _ : state) {
        // Braces evaluate from left to right, so ++i takes effect before samplePayload reads i.
        // The first pass stores start plus one second with i = 1, stock quotes in the mixed set;
        // the second stores weather. The new time makes the entry differ on each pass.
        cache.set(changed,
                  PayloadCacheEntry{start.addSecs(++i), samplePayload(i, state.range(0) == 1)});
        if (!cache.write(cachePath()))
            state.SkipWithError("not written");
    }
}
BENCHMARK(BM_WriteCacheFileAfterOneLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
