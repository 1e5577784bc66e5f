// A board whose one task list holds 100,000 stored tasks, opened through the real store: the
// file read and decoded, the window built and drawn once, then closed again. Run offscreen:
// QT_QPA_PLATFORM=offscreen build/<preset>/bench/DashboardBigTasksBench
// Targets: the window within 2 s, its peak memory within 150 MB over an empty board, the
// close within 2 s. Each run prints the rise of the peak resident size over its start
// ("peak_MB") next to the time. A file nobody here wrote, three task lists whose titles are
// 1 MB each: the window within 0.5 s, the close within 0.5 s.
// Then edits of those tasks as the task tile makes them, one and ten in a row, through the
// real store: the time is what the edits cost the main thread; "stall_ms" is the longest the
// event loop then goes unanswered until the last edit is on disk, "disk_ms" the time until
// then, "writes" the writes of the file it took, "encode_write_ms" what one write costs
// where it runs (what every edit used to cost the main thread) and "quit_ms" how long the
// store takes to go with an edit not yet written.

#include "dashboard/DashboardStoreAdapter.h"
#include "dashboard/DashboardViewController.h"
#include "model/Dashboard.h"
#include "store/DashboardStore.h"

#include "PeakMemory.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <functional>

namespace {

using PeakMemory::peakKilobytes;
using PeakMemory::resetPeak;

QTemporaryDir* dataFolder = nullptr;

void writeCollection(const DashboardCollection& collection)
{
    QFile file(QDir(dataFolder->path()).filePath(QStringLiteral("dashboard.json")));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(DashboardDocument::fileBytes(collection));
    QFile::remove(QDir(dataFolder->path()).filePath(QStringLiteral("cache.json")));
}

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
    writeCollection(collection);
}

// Three task lists, each with one task whose title is 1 MB long.
void writeHugeTitles()
{
    DashboardCollection collection;
    DashboardBoard board{QUuid::createUuid(), QStringLiteral("Tasks"), {}, BoardKind::grid, {}};
    DashboardSection section{QUuid::createUuid(), QStringLiteral("Desk"), {}};
    for (int i = 0; i < 3; ++i) {
        WidgetConfig config;
        config.taskList = TaskListConfig{};
        config.taskList->tasks.push_back(
            {QUuid::createUuid(), QString(1024 * 1024, QLatin1Char('W')), false});
        section.widgets.push_back({QUuid::createUuid(), WidgetKind::tasks, 4, config});
    }
    board.layout.sections.push_back(std::move(section));
    collection.boards.push_back(std::move(board));
    collection.activeBoardID = collection.boards.front().id;
    writeCollection(collection);
}

// Opens the board as the app does, draws its first frame and closes it again.
void openBoard(benchmark::State& state, const std::function<void()>& write)
{
    QImage frame(1320, 900, QImage::Format_ARGB32_Premultiplied);
    double closeSeconds = 0;
    long peakRise = 0;
    for (auto _ : state) {
        state.PauseTiming();
        write();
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
    openBoard(state, [] { writeBoard(0); });
}
BENCHMARK(BM_OpenEmptyTaskBoard)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenBoardWith100kTasks(benchmark::State& state)
{
    openBoard(state, [] { writeBoard(100'000); });
}
BENCHMARK(BM_OpenBoardWith100kTasks)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OpenBoardWithMegabyteTitles(benchmark::State& state)
{
    openBoard(state, writeHugeTitles);
}
BENCHMARK(BM_OpenBoardWithMegabyteTitles)->Unit(benchmark::kMillisecond)->Iterations(3);

// `edits` edits of the stored tasks in a row, each handing the store the whole list.
void editTasks(benchmark::State& state, int edits)
{
    double stallMs = 0, diskMs = 0, encodeWriteMs = 0, quitMs = 0;
    quint64 writes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        writeBoard(100'000);
        auto store = std::make_unique<DashboardStore>();
        const QUuid id = store->activeWidgets().front().id;
        std::vector<TodoItem> tasks = store->widget(id)->config->taskList->tasks;
        const quint64 writesBefore = store->layoutWrites();
        QElapsedTimer since;
        since.start();
        state.ResumeTiming();

        for (int e = 0; e < edits; ++e) {
            tasks[std::size_t(e)].done = !tasks[std::size_t(e)].done;
            store->persistTasks(id, tasks);
        }

        state.PauseTiming();
        // The event loop ticks every millisecond while the write runs.
        qint64 last = since.elapsed();
        qint64 worst = 0;
        QTimer ping;
        ping.setInterval(1);
        QObject::connect(&ping, &QTimer::timeout, [&] {
            worst = std::max(worst, since.elapsed() - last);
            last = since.elapsed();
        });
        ping.start();
        while (store->hasUnsavedLayout())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        ping.stop();
        worst = std::max(worst, since.elapsed() - last);
        stallMs = std::max(stallMs, double(worst));
        diskMs = std::max(diskMs, double(since.elapsed()));
        writes = std::max(writes, store->layoutWrites() - writesBefore);

        // One more edit written where it is asked for, as every edit used to be.
        tasks.front().title = QStringLiteral("Renamed");
        store->persistTasks(id, tasks);
        QElapsedTimer timer;
        timer.start();
        store->flushWrites();
        encodeWriteMs = std::max(encodeWriteMs, timer.nsecsElapsed() / 1e6);

        tasks.front().title = QStringLiteral("Renamed again");
        store->persistTasks(id, tasks);
        timer.restart();
        store.reset();
        quitMs = std::max(quitMs, timer.nsecsElapsed() / 1e6);
        state.ResumeTiming();
    }
    state.counters["stall_ms"] = stallMs;
    state.counters["disk_ms"] = diskMs;
    state.counters["writes"] = double(writes);
    state.counters["encode_write_ms"] = encodeWriteMs;
    state.counters["quit_ms"] = quitMs;
}

void BM_OneEditOf100kTasks(benchmark::State& state)
{
    editTasks(state, 1);
}
BENCHMARK(BM_OneEditOf100kTasks)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TenEditsOf100kTasksInARow(benchmark::State& state)
{
    editTasks(state, 10);
}
BENCHMARK(BM_TenEditsOf100kTasksInARow)->Unit(benchmark::kMillisecond)->Iterations(3);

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
