#include "dashboard/Visibility.h"
#include "Waiting.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Visibility;

namespace {

// A store as far as pausing goes.
struct FakeStore {
    bool paused = false;
    int ticks = 0;
    bool isPaused() const { return paused; }
    void setPaused(bool value) { paused = value; }
    void tick() { ++ticks; }
};

const QRectF visibleArea{0, 400, 1076, 800}; // document y 400 ... 1200

} // namespace

TEST(Visibility, TilesJustOutsideTheVisibleAreaCountWithinTheMargin)
{
    struct Case {
        qreal top;
        qreal height;
        bool visible;
    };
    const std::vector<Case> cases{
        {1200 + 139, 100, true},       // top 139 below the bottom
        {1200 + 141, 100, false},      // top 141 below
        {400 - 139 - 100, 100, true},  // ends 139 above the top
        {400 - 141 - 100, 100, false}, // ends 141 above
        {600, 200, true},
    };
    for (const Case& c : cases) {
        const QUuid id = QUuid::createUuid();
        // The grid sits 50 points down the document; frames are in its own coordinates.
        const GridFrames grid{QPointF(0, 50), {{id, QRectF(0, c.top - 50, 300, c.height)}}};
        EXPECT_EQ(visibleWidgets(visibleArea, {grid}).contains(id), c.visible) << c.top;
    }
}

// A widget read only in sight gets no lead: it counts while its tile meets the visible area
// itself, the others within the margin.
TEST(Visibility, WidgetsReadOnlyInSightGetNoMargin)
{
    struct Case {
        qreal top;
        bool inSight;
        bool withinMargin;
    };
    for (const Case& c : {
             Case{1200 + 100, false, true}, // just below the bottom
             Case{400 - 100 - 100, false, true},
             Case{1199, true, true}, // one point of it shows
             Case{600, true, true},
             Case{1200 + 200, false, false},
         }) {
        const QUuid system = QUuid::createUuid(), news = QUuid::createUuid();
        const GridFrames grid{
            QPointF(0, 0),
            {{system, QRectF(0, c.top, 300, 100)}, {news, QRectF(400, c.top, 300, 100)}}};
        const QSet<QUuid> ids = visibleWidgets(visibleArea, {grid}, {system});
        EXPECT_EQ(ids.contains(system), c.inSight) << c.top;
        EXPECT_EQ(ids.contains(news), c.withinMargin) << c.top;
    }
}

TEST(Visibility, EveryGridCountsAndTheWidthIsUnchanged)
{
    const QUuid left = QUuid::createUuid(), right = QUuid::createUuid(),
                below = QUuid::createUuid();
    const std::vector<GridFrames> grids{
        {QPointF(26, 0), {{left, QRectF(0, 500, 300, 100)}}},
        {QPointF(26, 700), {{right, QRectF(700, 0, 300, 100)}, {below, QRectF(0, 900, 10, 10)}}},
    };
    EXPECT_EQ(visibleWidgets(visibleArea, grids), (QSet<QUuid>{left, right}));
    EXPECT_EQ(testRect(visibleArea), QRectF(0, 260, 1076, 1080));
}

TEST(Visibility, ThePauseRule)
{
    struct Case {
        WindowState state;
        bool paused;
    };
    const std::vector<Case> cases{
        {{true, true, false, true}, false},
        {{false, true, false, true}, true}, // another application is active
        {{true, false, false, true}, true}, // hidden
        {{true, true, true, true}, true},   // minimised
        {{true, true, false, false}, true}, // covered, not exposed
    };
    for (const Case& c : cases)
        EXPECT_EQ(shouldPause(c.state), c.paused);
}

TEST(Visibility, PausingAndResumingDriveTheStore)
{
    FakeStore store;
    EXPECT_FALSE(applyPause(store, false)); // already running: no tick
    EXPECT_EQ(store.ticks, 0);
    EXPECT_TRUE(applyPause(store, true));
    EXPECT_TRUE(store.paused);
    EXPECT_EQ(store.ticks, 0);
    EXPECT_FALSE(applyPause(store, true));
    // Resuming ticks at once.
    EXPECT_TRUE(applyPause(store, false));
    EXPECT_FALSE(store.paused);
    EXPECT_EQ(store.ticks, 1);
}

TEST(Visibility, ABurstOfRequestsRunsOnceAfterTheLast)
{
    int runs = 0;
    Debouncer debouncer([&] { ++runs; }, 30);
    // Requests every 10 ms for 100 ms: never quiet for 30 ms.
    QTimer burst;
    burst.setTimerType(Qt::PreciseTimer);
    QObject::connect(&burst, &QTimer::timeout, &burst, [&] { debouncer.schedule(); });
    debouncer.schedule();
    burst.start(10);
    Waiting::runFor(100);
    burst.stop();
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(debouncer.isPending());
    EXPECT_TRUE(Waiting::until([&] { return !debouncer.isPending(); }, 2000));
    EXPECT_EQ(runs, 1);
}
