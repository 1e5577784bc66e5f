/*
 * Drives the desk tiles through their real wiring and looks at what comes out at the far end. The
 * first test builds tiles with TileFactory against a recording host, changes them and reads the
 * saves the host received. The second runs a whole DashboardViewController on a memory store and
 * follows one timer from the board through the tile to the status pill. Both share the
 * process-wide TimerStatusCenter, so the fixture resets it around each test.
 */
#include "FakeTileHost.h"

#include "dashboard/DashboardViewController.h"
#include "dashboard/MemoryBoardStore.h"
#include "dashboard/TimerStatusPill.h"
#include "look/TileView.h"
#include "widgets/desk/CalculatorTile.h"
#include "widgets/desk/TaskListTile.h"
#include "widgets/desk/TaskViews.h"
#include "widgets/desk/TimerStatusCenter.h"
#include "widgets/desk/TimerTile.h"

#include <QCoreApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Keeps each save in call order instead of the latest one only, so a test can check how often a
// tile saved as well as what it saved.
class RecordingHost : public FakeTileHost {
public:
    // Members are initialised before the constructor body runs, so board already holds its new id
    // here although it is declared further down.
    RecordingHost() { boardID = board; }
    void persistTimer(const QUuid& id, const TimerConfig& config) override
    {
        timers.emplace_back(id, config);
    }
    void persistTasks(const QUuid& id, const std::vector<TodoItem>& tasks) override
    {
        taskLists.emplace_back(id, tasks);
    }
    const QUuid board = QUuid::createUuid();
    std::vector<std::pair<QUuid, TimerConfig>> timers;
    std::vector<std::pair<QUuid, std::vector<TodoItem>>> taskLists;
};

// Each call makes a new id, so a save can be traced to the one widget it belongs to.
WidgetSpec widget(WidgetKind::Case kind, std::optional<WidgetConfig> config = std::nullopt)
{
    return WidgetSpec{QUuid::createUuid(), kind, 4, std::move(config)};
}

// The shared status centre starts and ends each test idle.
class DeskWiringTest : public ::testing::Test {
protected:
    void SetUp() override { TimerStatusCenter::shared().resetForTesting(); }
    void TearDown() override { TimerStatusCenter::shared().resetForTesting(); }
};

} // namespace

TEST_F(DeskWiringTest, TheFactoryBuildsTheDeskToolsWithTheirStoreCallbacks)
{
    RecordingHost host;
    const WidgetSpec calculator = widget(WidgetKind::calculator);
    std::unique_ptr<TileView> calc(
        TileFactory::makeTile(calculator, host.record(calculator), false, host));
    ASSERT_NE(dynamic_cast<CalculatorTile*>(calc.get()), nullptr);
    EXPECT_EQ(static_cast<CalculatorTile*>(calc.get())->style(), CalculatorStyle::tapeDesk);

    const WidgetSpec timer = widget(WidgetKind::timer);
    std::unique_ptr<TileView> built(TileFactory::makeTile(timer, host.record(timer), false, host));
    auto* timerTile = dynamic_cast<TimerTile*>(built.get());
    ASSERT_NE(timerTile, nullptr);
    // The spec has no timer config, so the toggle starts a timer from nothing: one save, with an
    // end date set.
    timerTile->toggle();
    ASSERT_EQ(host.timers.size(), 1u);
    EXPECT_EQ(host.timers[0].first, timer.id);
    EXPECT_TRUE(host.timers[0].second.endDate);
    // The centre knows the timer and its board.
    ASSERT_TRUE(TimerStatusCenter::shared().status());
    EXPECT_EQ(TimerStatusCenter::shared().status()->boardID, host.board);

    WidgetConfig withTasks;
    withTasks.taskList = TaskListConfig{{TodoItem{QUuid::createUuid(), "one", false}}};
    const WidgetSpec tasks = widget(WidgetKind::tasks, withTasks);
    std::unique_ptr<TileView> list(TileFactory::makeTile(tasks, host.record(tasks), false, host));
    auto* taskTile = dynamic_cast<TaskListTile*>(list.get());
    ASSERT_NE(taskTile, nullptr);
    EXPECT_EQ(taskTile->tasks().size(), 1u);
    // The tile saves its whole list and not just the addition: one task from the config plus this
    // one gives a single save holding two.
    taskTile->addTask(QStringLiteral("two"));
    ASSERT_EQ(host.taskLists.size(), 1u);
    EXPECT_EQ(host.taskLists[0].first, tasks.id);
    EXPECT_EQ(host.taskLists[0].second.size(), 2u);

    // Once the window is gone the callbacks do nothing.
    host.object.reset();
    // Only host.object is gone; the host itself still lives, so its records can be read. Both
    // counts must stay at the 1 reached above.
    taskTile->addTask(QStringLiteral("three"));
    timerTile->pause();
    EXPECT_EQ(host.taskLists.size(), 1u);
    EXPECT_EQ(host.timers.size(), 1u);
}

TEST_F(DeskWiringTest, EachRebuildSyncsTheCentreAndThePillFollowsIt)
{
    DashboardCollection collection = DashboardCollection::sample();
    DashboardBoard* active = nullptr;
    for (DashboardBoard& board : collection.boards) {
        if (board.id == collection.activeBoardID)
            active = &board;
    }
    // The loop needs a pointer into the collection because the board is edited in place, and this
    // has to happen before the store is built from it.
    ASSERT_TRUE(active && !active->layout.sections.empty());
    WidgetConfig running;
    running.timer = TimerConfig{};
    // Ten minutes ahead, so the timer can't run out while the test is working.
    running.timer->endDate = QDateTime::currentDateTimeUtc().addSecs(600);
    const WidgetSpec timer = widget(WidgetKind::timer, running);
    active->layout.sections.front().widgets.push_back(timer);

    auto owned = std::make_unique<MemoryBoardStore>(collection);
    // Ownership moves to the controller on the next line; this plain pointer is valid as long as
    // the controller lives.
    MemoryBoardStore* store = owned.get();
    DashboardViewController controller(std::move(owned));
    controller.view()->resize(1320, 900);
    controller.view()->show();
    controller.rebuild();

    const auto& status = TimerStatusCenter::shared().status();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->widgetID, timer.id);
    EXPECT_EQ(status->boardID, active->id);
    TimerStatusPill* pill = controller.view()->findChild<TimerStatusPill*>();
    ASSERT_NE(pill, nullptr);
    EXPECT_FALSE(pill->isHidden());

    // A pause from the tile is stored without a rebuild and reaches the pill.
    auto* tile = controller.view()->findChild<TimerTile*>();
    ASSERT_NE(tile, nullptr);
    tile->pause();
    // Gives any queued rebuild its chance to run. A rebuild would replace the tile, so finding the
    // same pointer below shows that none took place.
    QCoreApplication::processEvents();
    EXPECT_EQ(controller.view()->findChild<TimerTile*>(), tile);
    EXPECT_TRUE(store->widget(timer.id)->config->timer->pausedRemaining);
    EXPECT_TRUE(pill->isPaused());

    // A reset leaves nothing to mirror: the pill hides.
    tile->reset();
    // No events are processed after the reset, so the centre and the pill must both have followed
    // before reset() returned.
    EXPECT_FALSE(TimerStatusCenter::shared().status());
    EXPECT_TRUE(pill->isHidden());
}
