#include "StoreTestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <cstdio>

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

// A kill at any moment of a write leaves the file whole, with every edit written before.
TEST_F(LayoutSaves, AKillDuringAWriteLeavesTheLastWholeFile)
{
    // Large enough that a write takes a while, so that most kills land inside one.
    tasks.config = taskConfig(50'000);
    writeCollection(collection({board("Home", {tasks, clock})}));
    const QByteArray written = rawFile();

    for (const int killAfter : {1, 2, 5}) {
        SCOPED_TRACE(killAfter);
        writeFile(QStringLiteral("dashboard.json"), written);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VANTOBEL_TEST_KILL_CHILD"), json::uuidText(tasks.id));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"),
                     QStringLiteral("--gtest_filter=LayoutSavesKilled.*")});
        ASSERT_TRUE(child.waitForStarted(10'000));
        QByteArray output;
        const auto lastSaved = [&] {
            output += child.readAllStandardOutput();
            int saved = 0;
            for (const QByteArray& line : output.split('\n'))
                if (line.startsWith("saved "))
                    saved = std::max(saved, line.mid(6).toInt());
            return saved;
        };
        int saved = 0;
        while ((saved = lastSaved()) < killAfter && child.waitForReadyRead(30'000)) {
        }
        ASSERT_GE(saved, killAfter) << output.toStdString();
        // The next write has begun: the child edits again as soon as it has said so.
        child.kill();
        ASSERT_TRUE(child.waitForFinished(10'000));
        const int said = lastSaved();

        // The edit said to be on disk, or one the child made after it.
        const auto onDisk = json::decodeBytes<DashboardCollection>(rawFile());
        const auto& list = onDisk.boards.at(0).layout.sections.at(0).widgets.at(0);
        ASSERT_TRUE(list.config && list.config->taskList);
        EXPECT_EQ(list.config->taskList->tasks.size(), 50'000u);
        const QString first = list.config->taskList->tasks.front().title;
        ASSERT_TRUE(first.startsWith(QStringLiteral("Edit "))) << first.toStdString();
        const int edit = first.mid(5).toInt();
        EXPECT_GE(edit, saved);
        EXPECT_LE(edit, said + 1);
    }
}
