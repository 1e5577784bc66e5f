#include "app/KindLookRegistration.h"
// The dashboard window's two roads: a layout change rebuilds the whole board, a data change
// replaces one tile; and the first frame of a board. Run offscreen: QT_QPA_PLATFORM=offscreen
// build/<preset>/bench/DashboardWindowBench Targets: a 40-tile rebuild under 30 ms, a one-tile
// replacement under 0.5 ms (both with the turn of the event loop that follows), the first
// frame of 40 tiles (window made, rebuilt, drawn) under 250 ms.

#include "dashboard/DashboardViewController.h"
#include "dashboard/MemoryBoardStore.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Four sections of ten widgets, a mix of kinds with and without their own tiles.
DashboardCollection fortyTiles()
{
    const WidgetKind kinds[] = {WidgetKind::clock, WidgetKind::system, WidgetKind::links,
                                WidgetKind::weather, WidgetKind::news};
    DashboardCollection collection;
    DashboardBoard board{QUuid::createUuid(), QStringLiteral("Bench"), {}, BoardKind::grid, {}};
    for (int s = 0; s < 4; ++s) {
        DashboardSection section{QUuid::createUuid(), QStringLiteral("Section"), {}};
        for (int w = 0; w < 10; ++w)
            section.widgets.push_back({QUuid::createUuid(), kinds[(s * 10 + w) % 5], 4, {}});
        board.layout.sections.push_back(std::move(section));
    }
    collection.boards.push_back(board);
    collection.activeBoardID = board.id;
    return collection;
}

struct Window {
    MemoryBoardStore* store = nullptr;
    std::unique_ptr<DashboardViewController> controller;

    Window()
    {
        auto owned = std::make_unique<MemoryBoardStore>(fortyTiles());
        store = owned.get();
        controller = std::make_unique<DashboardViewController>(std::move(owned));
        controller->view()->resize(1320, 900);
        controller->view()->show();
        controller->rebuild();
        QCoreApplication::processEvents();
    }
};

void BM_RebuildFortyTiles(benchmark::State& state)
{
    Window window;
    for (auto _ : state) {
        window.controller->rebuild();
        // The old content goes on the next turn; count its deletion too.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_RebuildFortyTiles)->Unit(benchmark::kMillisecond);

void BM_ReplaceOneTile(benchmark::State& state)
{
    Window window;
    const QUuid id = window.store->activeWidgets()[1].id; // a system widget
    for (auto _ : state) {
        window.store->announce({id});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_ReplaceOneTile)->Unit(benchmark::kMicrosecond);

// What the next turn of the event loop delivers of what a change posts, painting aside (the
// drawing benchmarks in BoardViewBench cover that): layout requests, queued calls, deletions.
void settle()
{
    for (const QEvent::Type type :
         {QEvent::LayoutRequest, QEvent::MetaCall, QEvent::DeferredDelete})
        QCoreApplication::sendPostedEvents(nullptr, type);
}

// The same two with what they post delivered.
void BM_RebuildFortyTilesAndSettle(benchmark::State& state)
{
    Window window;
    for (auto _ : state) {
        window.controller->rebuild();
        settle();
    }
}
BENCHMARK(BM_RebuildFortyTilesAndSettle)->Unit(benchmark::kMillisecond);

void BM_ReplaceOneTileAndSettle(benchmark::State& state)
{
    Window window;
    QCoreApplication::sendPostedEvents();
    const QUuid id = window.store->activeWidgets()[1].id;
    for (auto _ : state) {
        window.store->announce({id});
        settle();
    }
}
BENCHMARK(BM_ReplaceOneTileAndSettle)->Unit(benchmark::kMicrosecond);

// A window made, its board of 40 tiles built and drawn once: the start-up work up to the
// first frame, without the platform's window.
void BM_FirstFrameFortyTiles(benchmark::State& state)
{
    QImage frame(1320, 900, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        Window window;
        QCoreApplication::sendPostedEvents();
        QPainter painter(&frame);
        window.controller->view()->render(&painter);
        painter.end();
        state.PauseTiming();
        window.controller.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstFrameFortyTiles)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    registerKindLooks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
