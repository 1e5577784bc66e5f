// A board whose one task list holds 100,000 stored tasks, opened through the real store: the
// file read and decoded, the window built and drawn once, then closed again. Run offscreen:
// QT_QPA_PLATFORM=offscreen build/<preset>/bench/DashboardBigTasksBench
// Targets: the window within 2 s, its peak memory within 150 MB over an empty board, the
// close within 2 s. Each run prints the rise of the peak resident size over its start
// ("peak_MB") next to the time.

#include "dashboard/DashboardStoreAdapter.h"
#include "dashboard/DashboardViewController.h"
#include "model/Dashboard.h"

#include "PeakMemory.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using PeakMemory::peakKilobytes;
using PeakMemory::resetPeak;

QTemporaryDir* dataFolder = nullptr;

void writeBoard(int taskCount)
{
    DashboardCollection collection;
    DashboardBoard board{QUuid::createUuid(), QStringLiteral("Tasks"), {}, BoardKind::grid, {}};
    DashboardSection section{QUuid::createUuid(), QStringLiteral("Desk"), {}};
    WidgetSpec widget{QUuid::createUuid(), WidgetKind::tasks, 4, std::nullopt};
    if (taskCount > 0) {
        TaskListConfig list;
        list.tasks.reserve(std::size_t(taskCount));
        for (int i = 0; i < taskCount; ++i)
            list.tasks.push_back({QUuid::createUuid(),
                                  QStringLiteral("Task number %1 of the long list").arg(i),
                                  i % 3 == 0});
        WidgetConfig config;
        config.taskList = std::move(list);
        widget.config = std::move(config);
    }
    section.widgets.push_back(std::move(widget));
    board.layout.sections.push_back(std::move(section));
    collection.boards.push_back(std::move(board));
    collection.activeBoardID = collection.boards.front().id;
    QFile file(QDir(dataFolder->path()).filePath(QStringLiteral("dashboard.json")));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(DashboardDocument::fileBytes(collection));
    QFile::remove(QDir(dataFolder->path()).filePath(QStringLiteral("cache.json")));
}

// Opens the board as the app does, draws its first frame and closes it again.
void openBoard(benchmark::State& state, int taskCount)
{
    QImage frame(1320, 900, QImage::Format_ARGB32_Premultiplied);
    double closeSeconds = 0;
    long peakRise = 0;
    for (auto _ : state) {
        state.PauseTiming();
        writeBoard(taskCount);
        resetPeak();
        const long before = peakKilobytes();
        state.ResumeTiming();

        auto controller =
            std::make_unique<DashboardViewController>(std::make_unique<DashboardStoreAdapter>());
        controller->view()->resize(1320, 900);
        controller->view()->show();
        QCoreApplication::sendPostedEvents();
        QPainter painter(&frame);
        controller->view()->render(&painter);
        painter.end();

        state.PauseTiming();
        peakRise = std::max(peakRise, peakKilobytes() - before);
        QElapsedTimer closing;
        closing.start();
        controller.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        closeSeconds = std::max(closeSeconds, closing.nsecsElapsed() / 1e9);
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = double(peakRise) / 1024.0;
    state.counters["close_s"] = closeSeconds;
}

void BM_OpenEmptyTaskBoard(benchmark::State& state)
{
    openBoard(state, 0);
}
BENCHMARK(BM_OpenEmptyTaskBoard)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenBoardWith100kTasks(benchmark::State& state)
{
    openBoard(state, 100'000);
}
BENCHMARK(BM_OpenBoardWith100kTasks)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VANTOBEL_LOOPBACK_ONLY", "1");
    QTemporaryDir home;
    QTemporaryDir data;
    dataFolder = &data;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    qputenv("VANTOBEL_DATA_DIR", data.path().toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
