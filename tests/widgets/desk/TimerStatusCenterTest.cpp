/*
 * Runs the shared TimerStatusCenter on a time that stands still until a test advances it, with
 * sounds recorded and delayed calls held back until runDelayed(). A test hands over a TimerConfig
 * with sync(), moves the time on, calls tick() itself and then reads status(), the recorded plays
 * and the didChange count. The centre mirrors one timer at a time, so many cases turn on which of
 * the widgets a and b holds it. Advancing alone changes nothing that is checked: the tick that
 * follows finds a passed end.
 */
#include "DeskTesting.h"

#include <gtest/gtest.h>

using namespace DeskTesting;

namespace {

// Counts didChange from its construction on, so it is created after the set-up calls whose signals
// should stay out of the count.
struct ChangeCounter : QObject {
    explicit ChangeCounter(TimerStatusCenter& center)
    {
        // Passing this as the context ends the connection with the counter; otherwise the lambda
        // would write to a dead count when the centre emits later.
        connect(&center, &TimerStatusCenter::didChange, this, [this] { ++count; });
    }
    int count = 0;
};

class TimerStatusCenterTest : public ::testing::Test {
protected:
    ManualCenter manual;
    TimerStatusCenter& center = ManualCenter::center();
    QUuid a = QUuid::createUuid();
    QUuid b = QUuid::createUuid();
    QUuid board = QUuid::createUuid();

    TimerConfig runningFor(double seconds, qint64 duration = 300)
    {
        TimerConfig c;
        c.durationSeconds = duration;
        // The end is kept in milliseconds, so 1.2 becomes 1200 ms after now, and a negative value
        // gives an end that has already passed.
        c.endDate = manual.now.addMSecs(qint64(seconds * 1000));
        return c;
    }
    static TimerConfig paused(qint64 left)
    {
        TimerConfig c;
        c.pausedRemaining = left;
        return c;
    }
    static TimerConfig ringing()
    {
        TimerConfig c;
        c.alarmActive = true;
        return c;
    }
};

} // namespace

TEST_F(TimerStatusCenterTest, DurationIsClampedIntoOneMinuteToOneHour)
{
    // Each pair is the stored length and the one mirrored. 61 comes through as 61, so lengths
    // inside the range are not rounded to whole minutes.
    const std::pair<qint64, int> cases[] = {{30, 60}, {61, 61}, {7200, 3600}, {-5, 60}, {0, 60}};
    for (const auto& [stored, mirrored] : cases) {
        center.sync(a, board, runningFor(100, stored));
        ASSERT_TRUE(center.status());
        EXPECT_EQ(center.status()->duration, mirrored) << stored;
    }
}

TEST_F(TimerStatusCenterTest, ThreeShapes)
{
    center.sync(a, board, runningFor(100));
    // Calling runningFor(100) again gives the same end date because the manual time has not moved
    // since the sync.
    EXPECT_EQ(*center.status(), (TimerStatusCenter::Status{a, board, 300, runningFor(100).endDate,
                                                           std::nullopt, true, false}));
    EXPECT_TRUE(center.isTicking());

    center.sync(a, board, paused(42));
    EXPECT_EQ(*center.status(),
              (TimerStatusCenter::Status{a, board, 300, std::nullopt, 42, false, false}));
    EXPECT_FALSE(center.isTicking());

    center.sync(a, std::nullopt, ringing());
    EXPECT_EQ(*center.status(),
              (TimerStatusCenter::Status{a, std::nullopt, 300, std::nullopt, 0, false, true}));
    EXPECT_TRUE(center.isAlarming(a));
    EXPECT_FALSE(center.isAlarming(b));

    // A remainder of zero is idle: the mirrored timer is forgotten.
    center.sync(a, board, paused(0));
    EXPECT_FALSE(center.status());
    EXPECT_FALSE(center.isAlarmLoopRunning());
}

TEST_F(TimerStatusCenterTest, RunningEndRingsWithGlassThenTinkThenGlassEveryFourSeconds)
{
    // With 1.2 s to run, the tick at 1.0 s still has 0.2 s left, and the one at 1.5 s comes 0.3 s
    // late.
    center.sync(a, board, runningFor(1.2));
    EXPECT_EQ(TimerStatusCenter::tickInterval, 500);
    manual.advance(1.0);
    center.tick();
    EXPECT_TRUE(manual.sound->plays.empty());
    EXPECT_TRUE(center.status()->running);

    ChangeCounter changes(center);
    manual.advance(0.5);
    center.tick(); // the first tick after the end
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(*center.status(),
              (TimerStatusCenter::Status{a, board, 300, std::nullopt, 0, false, true}));
    ASSERT_EQ(manual.sound->plays.size(), 1u);
    EXPECT_EQ(manual.sound->plays[0], std::make_pair(QStringLiteral("Glass"), 0.78));
    // The second chime is not played directly but queued with a delay of 280, so it is heard here
    // only once runDelayed() is called.
    ASSERT_EQ(manual.delayed.size(), 1u);
    EXPECT_EQ(manual.delayed[0].first, 280);
    manual.runDelayed();
    ASSERT_EQ(manual.sound->plays.size(), 2u);
    EXPECT_EQ(manual.sound->plays[1], std::make_pair(QStringLiteral("Tink"), 0.66));
    EXPECT_TRUE(center.isAlarmLoopRunning());
    EXPECT_FALSE(center.isTicking());
    EXPECT_EQ(TimerStatusCenter::alarmInterval, 4000);
}

TEST_F(TimerStatusCenterTest, ClearBeforeTheSecondChimeSilencesIt)
{
    center.sync(a, board, ringing());
    ASSERT_EQ(manual.sound->plays.size(), 1u);
    center.clear(a);
    // Whatever was queued for the second chime gets its chance to run here, and the count must
    // still stay at one.
    manual.runDelayed();
    EXPECT_EQ(manual.sound->plays.size(), 1u);
    EXPECT_GE(manual.sound->stops, 1);
    EXPECT_FALSE(center.isAlarmLoopRunning());
}

TEST_F(TimerStatusCenterTest, MissingGlassBeepsAndMissingTinkIsSkipped)
{
    manual.sound->missing = {QStringLiteral("Glass"), QStringLiteral("Tink")};
    center.sync(a, board, ringing());
    manual.runDelayed();
    // Both sounds are missing but only one beep is counted: Glass has a fallback, Tink has none.
    EXPECT_EQ(manual.sound->beeps, 1);
}

TEST_F(TimerStatusCenterTest, AnEndThatPassedWhileClosedRingsAtOnce)
{
    TimerConfig ended = runningFor(-3600);
    center.sync(a, board, ended);
    EXPECT_TRUE(center.isAlarming(a));
    EXPECT_EQ(manual.sound->plays.size(), 1u);

    // A future end wins over a raised alarm flag.
    TimerConfig both = runningFor(60);
    both.alarmActive = true;
    center.sync(a, board, both);
    EXPECT_TRUE(center.status()->running);
    EXPECT_FALSE(center.isAlarmLoopRunning());
}

TEST_F(TimerStatusCenterTest, LatestReportedTimerHoldsTheCentre)
{
    center.sync(a, board, ringing());
    center.sync(b, board, runningFor(60));
    EXPECT_EQ(center.status()->widgetID, b);
    EXPECT_FALSE(center.isAlarmLoopRunning()); // A's chime stopped at once

    // A second alarm while one rings: replaced, no extra chime, the loop goes on.
    center.sync(a, board, ringing());
    // Taken after the first alarm has chimed, so the comparison below shows only what the takeover
    // by b adds.
    const std::size_t plays = manual.sound->plays.size();
    center.sync(b, board, ringing());
    EXPECT_EQ(center.status()->widgetID, b);
    EXPECT_EQ(manual.sound->plays.size(), plays);
    EXPECT_TRUE(center.isAlarmLoopRunning());
}

TEST_F(TimerStatusCenterTest, IdleAndClearForAnotherWidget)
{
    center.sync(a, board, paused(10));
    ChangeCounter changes(center);
    center.clear(b);
    EXPECT_EQ(changes.count, 0);
    // An idle config from a widget that does not hold the centre leaves the holder's status alone;
    // the same config from a, below, clears it.
    center.sync(b, board, TimerConfig{});
    EXPECT_EQ(changes.count, 1); // posts without a change
    EXPECT_EQ(center.status()->widgetID, a);
    center.sync(a, board, TimerConfig{});
    EXPECT_FALSE(center.status());
    EXPECT_EQ(changes.count, 2);
}

TEST_F(TimerStatusCenterTest, PausedTimerNeverRings)
{
    center.sync(a, board, paused(5));
    // A paused config carries no end date, so even an hour is not enough to bring it to an end.
    manual.advance(3600);
    center.tick();
    EXPECT_FALSE(center.status()->alarm);
    EXPECT_TRUE(manual.sound->plays.empty());
}
