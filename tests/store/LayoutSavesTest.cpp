#include "StoreTestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace storetest;

namespace {

// When "dashboard.json" is written: a burst of edits in one write a moment later, off the
// main thread, and whatever is still unwritten when the store goes away.
class LayoutSaves : public StoreFixture {
protected:
    WidgetSpec tasks = widget(WidgetKind::tasks, taskConfig(3));
    WidgetSpec clock = widget(WidgetKind::clock);

    static WidgetConfig taskConfig(int count)
    {
        WidgetConfig config;
        config.taskList = TaskListConfig{};
        for (int i = 0; i < count; ++i)
            config.taskList->tasks.push_back(
                {QUuid::createUuid(), QStringLiteral("Task %1").arg(i), false});
        return config;
    }
    DashboardStore& storeWithSaveDelay(std::chrono::milliseconds delay)
    {
        writeCollection(collection({board("Home", {tasks, clock})}));
        auto deps = dependencies();
        deps.saveDelay = delay;
        store = std::make_unique<DashboardStore>(deps);
        return *store;
    }
    // What the file holds, read without waiting for the store's writes.
    QByteArray rawFile() const
    {
        QFile file(QDir(home.dataDir()).filePath(QStringLiteral("dashboard.json")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    std::vector<TodoItem> storedTasks() const
    {
        const auto spec = store->widget(tasks.id);
        return spec->config->taskList->tasks;
    }
    // Ten edits of the kinds a task list and a board see, one after the other.
    void tenEdits(DashboardStore& s)
    {
        for (int i = 0; i < 10; ++i) {
            std::vector<TodoItem> list = storedTasks();
            switch (i % 4) {
            case 0: // tick
                list[0].done = !list[0].done;
                break;
            case 1: // rename
                list[1].title = QStringLiteral("Renamed %1").arg(i);
                break;
            case 2: // add
                list.push_back({QUuid::createUuid(), QStringLiteral("Added %1").arg(i), false});
                break;
            case 3: // reorder
                std::rotate(list.begin(), list.begin() + 1, list.end());
                break;
            }
            s.persistTasks(tasks.id, list);
        }
        s.updateSpan(clock.id, 3);
    }
};

} // namespace

TEST_F(LayoutSaves, ABurstOfEditsIsOneWriteOfTheLastState)
{
    auto& s = storeWithSaveDelay(std::chrono::milliseconds(0));
    const QByteArray before = rawFile();
    const quint64 writesAtStart = s.layoutWrites();

    tenEdits(s);
    // Nothing is written while the edits come in.
    EXPECT_EQ(rawFile(), before);
    EXPECT_TRUE(s.hasUnsavedLayout());

    ASSERT_TRUE(waitFor([&] { return !s.hasUnsavedLayout(); }));
    EXPECT_EQ(s.layoutWrites(), writesAtStart + 1);
    const auto saved = json::decodeBytes<DashboardCollection>(rawFile());
    EXPECT_EQ(saved, s.collection());
    EXPECT_EQ(storedTasks().size(), 5u);

    // Nothing more was waiting: flushing writes nothing again.
    s.flushWrites();
    EXPECT_EQ(s.layoutWrites(), writesAtStart + 1);
}

TEST_F(LayoutSaves, TheLastEditIsOnDiskOnceTheStoreIsGone)
{
    // Whether the burst's write is still waiting for its moment, or has run and more edits
    // came after it.
    const struct {
        const char* what;
        std::chrono::milliseconds delay;
    } cases[] = {{"waiting", std::chrono::hours(1)},
                 {"after a write", std::chrono::milliseconds(0)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& s = storeWithSaveDelay(c.delay);
        tenEdits(s);
        if (c.delay.count() == 0) {
            ASSERT_TRUE(waitFor([&] { return !s.hasUnsavedLayout(); }));
            s.updateSpan(clock.id, 4);
        }
        const DashboardCollection last = s.collection();
        store.reset();
        EXPECT_EQ(json::decodeBytes<DashboardCollection>(rawFile()), last);
    }
}

// The child of the kill test: edits the task list and waits for each write, saying on its
// output which edit is on disk, until it is killed. Runs only when started by that test.
TEST(LayoutSavesKilled, DISABLED_EditsUntilKilled)
{
    const QByteArray widgetID = qgetenv("VANTOBEL_TEST_KILL_CHILD");
    if (widgetID.isEmpty())
        GTEST_SKIP();
    DashboardStore::Dependencies deps;
    deps.dispatcher = [](const WidgetSpec&, const FetchContext&) -> WidgetPayload {
        throw ServiceError::empty();
    };
    deps.context = [] { return FetchContext{}; };
    deps.tickInterval = std::chrono::hours(1);
    deps.saveDelay = std::chrono::milliseconds(0);
    DashboardStore s(deps);
    const QUuid id(QString::fromLatin1(widgetID));
    for (int edit = 1; edit < 100'000; ++edit) {
        std::vector<TodoItem> list = s.widget(id)->config->taskList->tasks;
        list.front().title = QStringLiteral("Edit %1").arg(edit);
        const quint64 writes = s.layoutWrites();
        s.persistTasks(id, std::move(list));
        ASSERT_TRUE(waitFor([&] { return s.layoutWrites() > writes; }, 20'000));
        std::printf("saved %d\n", edit);
        std::fflush(stdout);
    }
}

// A kill at any moment of a write leaves the file whole, with every edit written before. The
// children run side by side, each on a data folder of its own.
TEST_F(LayoutSaves, AKillDuringAWriteLeavesTheLastWholeFile)
{
    // Large enough that a write takes a while, so that most kills land inside one.
    tasks.config = taskConfig(50'000);
    writeCollection(collection({board("Home", {tasks, clock})}));
    const QByteArray written = rawFile();

    struct Run {
        int killAfter = 0;
        QString folder;
        std::unique_ptr<QProcess> child = std::make_unique<QProcess>();
        QByteArray output;
        bool killed = false;
        int savedAtKill = 0;
        // The last edit the child said is on disk.
        int lastSaved()
        {
            output += child->readAllStandardOutput();
            int saved = 0;
            for (const QByteArray& line : output.split('\n'))
                if (line.startsWith("saved "))
                    saved = std::max(saved, line.mid(6).toInt());
            return saved;
        }
    };
    std::vector<Run> runs;
    for (const int killAfter : {1, 2, 5}) {
        Run run;
        run.killAfter = killAfter;
        run.folder = home.root() + QStringLiteral("/kill-%1").arg(killAfter);
        QFile file(run.folder + QStringLiteral("/dashboard.json"));
        ASSERT_TRUE(QDir().mkpath(run.folder));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(written), written.size());
        file.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VANTOBEL_TEST_KILL_CHILD"), json::uuidText(tasks.id));
        environment.insert(QStringLiteral("VANTOBEL_DATA_DIR"), run.folder);
        run.child->setProcessEnvironment(environment);
        run.child->start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--gtest_also_run_disabled_tests"),
                          QStringLiteral("--gtest_filter=LayoutSavesKilled.*")});
        runs.push_back(std::move(run));
    }
    for (Run& run : runs)
        ASSERT_TRUE(run.child->waitForStarted(10'000));

    // Each is killed as soon as it has said its edit is on disk: its next write has begun, as
    // the child edits again at once.
    const auto allEnded = [&] {
        bool ended = true;
        for (Run& run : runs) {
            if (!run.killed) {
                run.savedAtKill = run.lastSaved();
                run.killed = run.savedAtKill >= run.killAfter;
                if (run.killed)
                    run.child->kill();
            }
            ended = ended && run.child->state() == QProcess::NotRunning;
        }
        return ended;
    };
    ASSERT_TRUE(Waiting::until(allEnded, 60'000));
    for (Run& run : runs) {
        SCOPED_TRACE(run.killAfter);
        ASSERT_TRUE(run.killed) << run.output.toStdString();
        const int said = run.lastSaved();

        // The edit said to be on disk, or one the child made after it.
        QFile file(run.folder + QStringLiteral("/dashboard.json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const auto onDisk = json::decodeBytes<DashboardCollection>(file.readAll());
        const auto& list = onDisk.boards.at(0).layout.sections.at(0).widgets.at(0);
        ASSERT_TRUE(list.config && list.config->taskList);
        EXPECT_EQ(list.config->taskList->tasks.size(), 50'000u);
        const QString first = list.config->taskList->tasks.front().title;
        ASSERT_TRUE(first.startsWith(QStringLiteral("Edit "))) << first.toStdString();
        const int edit = first.mid(5).toInt();
        EXPECT_GE(edit, run.savedAtKill);
        EXPECT_LE(edit, said + 1);
    }
}
