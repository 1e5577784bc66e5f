#include "platform/FocusGuard.h"
#include "Waiting.h"
#include "look/AnimationVisibilityMonitor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <vector>

using namespace std::chrono_literals;

namespace {

// Runs the event loop until the condition holds or the time is up.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 2000)
{
    return Waiting::until(condition, timeoutMs);
}

// Lets the event loop run for a while (well past the guard's half second).
void runFor(int ms)
{
    Waiting::runFor(ms);
}

// A stand-in window system: which of our windows is active, and every activation asked for.
struct FakeWorkspace {
    QWindow* active = nullptr;
    std::vector<QWindow*> activations;
    int queries = 0;

    void install()
    {
        FocusGuard::setWorkspace({[this] {
                                      ++queries;
                                      return active;
                                  },
                                  [this](QWindow* w) {
                                      activations.push_back(w);
                                      active = w;
                                  }});
    }
};

class FocusGuardTest : public ::testing::Test {
protected:
    void SetUp() override { workspace.install(); }
    void TearDown() override { FocusGuard::setWorkspace({}); }
    FakeWorkspace workspace;
    QWindow main, other;
};

} // namespace

TEST_F(FocusGuardTest, WindowThatLosesActivationToThePlayerComesBack)
{
    workspace.active = &main;
    bool ran = false;
    FocusGuard::restoringFocus([&] { ran = true; });
    EXPECT_TRUE(ran);
    // 0.2 seconds later the player takes the foreground.
    runFor(200);
    EXPECT_TRUE(workspace.activations.empty());
    workspace.active = nullptr;
    ASSERT_TRUE(waitFor([&] { return !workspace.activations.empty(); }, 1000));
    runFor(600);
    ASSERT_EQ(workspace.activations.size(), 1u); // restored once
    EXPECT_EQ(workspace.activations.front(), &main);
}

TEST_F(FocusGuardTest, NothingToKeepWhenNoWindowOfOursWasActive)
{
    workspace.active = nullptr;
    bool ran = false;
    FocusGuard::restoringFocus([&] { ran = true; });
    EXPECT_TRUE(ran);
    const int queries = workspace.queries;
    runFor(650);
    EXPECT_EQ(workspace.queries, queries); // no check ran
    EXPECT_TRUE(workspace.activations.empty());
}

TEST_F(FocusGuardTest, StopsWhenTheUserMovesToAnotherWindow)
{
    workspace.active = &main;
    FocusGuard::restoringFocus([] {});
    runFor(120);
    workspace.active = &other;
    runFor(150);
    workspace.active = nullptr; // even if activation leaves later, the guard has stopped
    runFor(600);
    EXPECT_TRUE(workspace.activations.empty());
}

TEST_F(FocusGuardTest, ChecksForAboutHalfASecondAtMost)
{
    workspace.active = &main;
    FocusGuard::restoringFocus([] {});
    const int before = workspace.queries;
    runFor(900);
    EXPECT_EQ(workspace.queries - before, FocusGuard::maxChecks);
    workspace.active = nullptr;
    runFor(150);
    EXPECT_TRUE(workspace.activations.empty());
}

TEST(AnimationVisibilityMonitor, ReportsHiddenAndVisibleOfAnOffscreenWidget)
{
    QWidget window;
    window.resize(200, 200);
    auto* view = new QWidget(&window);
    view->setGeometry(10, 10, 50, 50);
    window.show();
    ASSERT_TRUE(
        waitFor([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));

    std::vector<bool> reports;
    AnimationVisibilityMonitor monitor(
        view, [&](bool visible) { reports.push_back(visible); }, 20ms);
    ASSERT_EQ(reports, std::vector<bool>{true}); // the first check reports at once
    runFor(100);
    EXPECT_EQ(reports.size(), 1u); // no repeats while nothing changes

    view->hide();
    ASSERT_TRUE(waitFor([&] { return reports.size() == 2; }));
    EXPECT_FALSE(reports.back());
    view->show();
    ASSERT_TRUE(waitFor([&] { return reports.size() == 3; }));
    EXPECT_TRUE(reports.back());

    window.showMinimized();
    ASSERT_TRUE(waitFor([&] { return reports.size() == 4; }));
    EXPECT_FALSE(reports.back());
    window.showNormal();
    ASSERT_TRUE(waitFor([&] { return reports.size() == 5; }));
    EXPECT_TRUE(reports.back());

    window.hide();
    ASSERT_TRUE(waitFor([&] { return reports.size() == 6; }));
    EXPECT_FALSE(reports.back());
    EXPECT_EQ(monitor.lastVisible(), false);
}

TEST(AnimationVisibilityMonitor, ViewScrolledOutOfSightIsHidden)
{
    QScrollArea area;
    area.resize(200, 200);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setFixedSize(180, 1000);
    auto* view = new QWidget(content);
    view->setGeometry(0, 900, 100, 50);
    area.setWidget(content);
    area.show();
    ASSERT_TRUE(waitFor([&] { return area.windowHandle() && area.windowHandle()->isExposed(); }));
    EXPECT_FALSE(AnimationVisibilityMonitor::isVisible(view));
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_TRUE(AnimationVisibilityMonitor::isVisible(view));
}

TEST(AnimationVisibilityMonitor, ViewGoneMeansNoReports)
{
    QWidget window;
    auto* view = new QWidget(&window);
    window.show();
    int reports = 0;
    AnimationVisibilityMonitor monitor(
        view, [&](bool) { ++reports; }, 10ms);
    EXPECT_EQ(reports, 1);
    delete view;
    runFor(60);
    EXPECT_EQ(reports, 1);
}

// No view of a window is polled, in sight or not: what can reveal or hide it comes as events
// to it or its ancestors (here the scroll moving the content, and the window minimised), so an
// idle window wakes for none of its monitors.
TEST(AnimationVisibilityMonitor, NoTimerRunsForTheViewsOfAWindow)
{
    QScrollArea area;
    area.resize(200, 200);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setFixedSize(180, 1000);
    auto* view = new QWidget(content);
    view->setGeometry(0, 900, 100, 50);
    area.setWidget(content);
    area.show();
    ASSERT_TRUE(waitFor([&] { return area.windowHandle() && area.windowHandle()->isExposed(); }));

    std::vector<bool> reports;
    AnimationVisibilityMonitor monitor(
        view, [&](bool visible) { reports.push_back(visible); }, 30ms);
    ASSERT_EQ(reports, std::vector<bool>{false});
    EXPECT_EQ(AnimationVisibilityMonitor::sharedTimerCount(), 0);

    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    ASSERT_TRUE(waitFor([&] { return reports.size() == 2; }));
    EXPECT_TRUE(reports.back());
    EXPECT_EQ(AnimationVisibilityMonitor::sharedTimerCount(), 0);

    area.verticalScrollBar()->setValue(0);
    ASSERT_TRUE(waitFor([&] { return reports.size() == 3; }));
    EXPECT_FALSE(reports.back());
    EXPECT_EQ(AnimationVisibilityMonitor::sharedTimerCount(), 0);

    area.showMinimized();
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_EQ(reports.size(), 3u); // minimised: still out of sight
    area.showNormal();
    ASSERT_TRUE(waitFor([&] { return reports.size() == 4; }));
    EXPECT_TRUE(reports.back());
    area.showMinimized();
    ASSERT_TRUE(waitFor([&] { return reports.size() == 5; }));
    EXPECT_FALSE(reports.back());
    EXPECT_EQ(AnimationVisibilityMonitor::sharedTimerCount(), 0);
}

// A view drawn into a graphics scene gets none of the scene's events: it alone is polled, and
// the timer stops with its monitor.
TEST(AnimationVisibilityMonitor, AViewInAGraphicsSceneIsPolled)
{
    QGraphicsScene scene;
    QGraphicsView sceneView(&scene);
    sceneView.resize(200, 200);
    auto* panel = new QWidget;
    panel->resize(100, 100);
    auto* view = new QWidget(panel);
    view->setGeometry(0, 0, 50, 50);
    scene.addWidget(panel);
    sceneView.show();
    ASSERT_TRUE(
        waitFor([&] { return sceneView.windowHandle() && sceneView.windowHandle()->isExposed(); }));

    std::vector<bool> reports;
    {
        AnimationVisibilityMonitor monitor(
            view, [&](bool visible) { reports.push_back(visible); }, 20ms);
        ASSERT_EQ(reports, std::vector<bool>{true});
        EXPECT_EQ(AnimationVisibilityMonitor::sharedTimerCount(), 1);
        sceneView.hide(); // the panel hears nothing of it: the poll finds it
        ASSERT_TRUE(waitFor([&] { return reports.size() == 2; }));
        EXPECT_FALSE(reports.back());
    }
    EXPECT_EQ(AnimationVisibilityMonitor::sharedTimerCount(), 0);
}
