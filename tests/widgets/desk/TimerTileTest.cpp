/*
 * Drives TimerTile by key presses, button clicks and direct calls, and compares three results:
 * what its labels and controls show, which configs it hands to the store callback, and what the
 * shared status centre mirrors. The tile and the centre read the same manual time, so a test
 * advances it and then calls tick() to make the tile catch up. Further tests check the pure layout
 * and ring geometry with worked numbers, render the five states in each look and width, and run
 * the confetti on a clock of its own.
 */
#include "DeskTesting.h"

#include "ScrolledHost.h"
#include "TempHome.h"
#include "tiles/TileClock.h"
#include "widgets/desk/DeskPainting.h"
#include "widgets/desk/TimerTile.h"
#include "widgets/desk/TimerViews.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

using namespace DeskTesting;

namespace {

// A config with only its length set, in seconds: minutes(25) holds 1500. It serves both as a
// starting point and as the value expected once a timer has been stopped.
TimerConfig minutes(int m)
{
    TimerConfig c;
    c.durationSeconds = m * 60;
    return c;
}

class TimerTileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tile reads its time through TileClock, so this puts it on the same manual time as
        // the centre. Without it the end dates built from manual.now would be measured against
        // another clock.
        TileClock::setNowForTesting([this] { return manual.now; });
    }
    // The installed function captures the fixture, so it has to be taken out before the fixture is
    // destroyed.
    void TearDown() override { TileClock::setNowForTesting({}); }

    std::unique_ptr<TimerTile> make(const TimerConfig& config)
    {
        // Every config the tile reports is appended, so the size of stored counts the commits and
        // back() is the latest. The callback points into the fixture, which outlives the tiles
        // held by the tests.
        return std::make_unique<TimerTile>(id, board, config,
                                           [this](const TimerConfig& c) { stored.push_back(c); });
    }
    static void press(TimerTile& tile, int key, Qt::KeyboardModifiers modifiers = {},
                      const QString& text = {})
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        // sendEvent() delivers the event before it returns, so the effect of a key can be checked
        // on the next line without running an event loop.
        QApplication::sendEvent(&tile, &event);
    }

    TempHome home;
    Appearance appearance{false, 0};
    ManualCenter manual;
    QUuid id = QUuid::createUuid();
    QUuid board = QUuid::createUuid();
    std::vector<TimerConfig> stored;
};

} // namespace

TEST_F(TimerTileTest, DefaultTimerIsReadyForFiveMinutes)
{
    auto tile = make(TimerConfig{});
    EXPECT_EQ(tile->timeLabel().text, QStringLiteral("5:00"));
    EXPECT_EQ(tile->statusLabel().text, QStringLiteral("READY"));
    EXPECT_EQ(tile->lengthLabel().text, QStringLiteral("5 MIN"));
    EXPECT_EQ(tile->trailingText(), QStringLiteral("5 MIN"));
    EXPECT_EQ(tile->hintLabel().text, QStringLiteral("SPACE START  ·  R RESET"));
    // The pill at index 1 is the five minute one; index 3, used further down, is 25 minutes.
    EXPECT_TRUE(tile->presets()[1]->selected);
    EXPECT_FALSE(tile->presets()[0]->selected);
    EXPECT_EQ(tile->ring()->progress, 1);
    EXPECT_FALSE(tile->isTicking());
    // Building a tile from a config that needs no correction must not write it back.
    EXPECT_TRUE(stored.empty());
    EXPECT_EQ(tile->accessibleName(), QStringLiteral("Timer. 5 minute timer, ready."));
    EXPECT_FALSE(ManualCenter::center().status());
}

TEST_F(TimerTileTest, RunningShowsTheCeilingOfTheSecondsLeft)
{
    auto tile = make(TimerConfig{});
    press(*tile, Qt::Key_Space);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].endDate, manual.now.addSecs(300));
    EXPECT_FALSE(stored[0].pausedRemaining);
    EXPECT_TRUE(ManualCenter::center().status()->running);
    EXPECT_EQ(tile->trailingText(), QStringLiteral("FOCUS"));
    // While the timer runs no length is on offer: the matching pill loses its mark and the step
    // buttons are disabled.
    EXPECT_FALSE(tile->presets()[1]->selected);
    EXPECT_FALSE(tile->minusButton()->isEnabled());

    // After 0.2 s there are 299.8 s left, which rounds up to 300 and still reads 5:00. At 1.0 s
    // exactly 299 s are left, hence 4:59.
    manual.advance(0.2);
    tile->tick();
    EXPECT_EQ(tile->timeLabel().text, QStringLiteral("5:00"));
    manual.advance(0.8);
    tile->tick();
    EXPECT_EQ(tile->timeLabel().text, QStringLiteral("4:59"));
    EXPECT_EQ(tile->accessibleName(), QStringLiteral("Timer. 5 minute timer, focusing."));

    // The end passes: ringing, with the confetti and the stop control.
    manual.advance(300);
    tile->tick();
    EXPECT_EQ(tile->state(), TimerTile::State::ringing);
    EXPECT_EQ(stored.back().alarmActive, true);
    EXPECT_TRUE(tile->celebration()->isVisibleTo(tile.get()));
    EXPECT_EQ(tile->primaryButton()->accessibleName(), QStringLiteral("Stop alarm"));
    EXPECT_TRUE(ManualCenter::center().isAlarming(id));
}

TEST_F(TimerTileTest, PauseStoresTheRoundedRemainderAndRebuildShowsIt)
{
    auto tile = make(TimerConfig{});
    tile->toggle();
    // 209.5 s pass, so 90.5 s are left. The pause stores whole seconds, here 91, which the rebuilt
    // tile shows as 1:31.
    manual.advance(300 - 90.5);
    tile->pause();
    ASSERT_TRUE(stored.back().pausedRemaining);
    EXPECT_EQ(*stored.back().pausedRemaining, 91);
    EXPECT_FALSE(ManualCenter::center().isTicking());

    auto rebuilt = make(stored.back());
    EXPECT_EQ(rebuilt->statusLabel().text, QStringLiteral("PAUSED"));
    EXPECT_EQ(rebuilt->timeLabel().text, QStringLiteral("1:31"));
    // Resuming keeps the frozen time.
    rebuilt->toggle();
    // The new end is counted from the moment of resuming, using the stored 91 s. The old end date
    // plays no part, or the time spent paused would be lost.
    EXPECT_EQ(stored.back().endDate, manual.now.addSecs(91));
}

TEST_F(TimerTileTest, RebuildWhileRunningKeepsCountingWithoutACallback)
{
    TimerConfig running;
    running.endDate = manual.now.addSecs(120);
    auto tile = make(running);
    EXPECT_EQ(tile->state(), TimerTile::State::running);
    EXPECT_TRUE(tile->isTicking());
    // Opening a timer that is still running only reads its end date; a commit here would mean that
    // merely showing the tile changes the stored data.
    EXPECT_TRUE(stored.empty());
    EXPECT_EQ(tile->timeLabel().text, QStringLiteral("2:00"));
}

TEST_F(TimerTileTest, RunningTimerTicksOnlyWhileItCanBeSeen)
{
    TimerConfig running;
    running.endDate = manual.now.addSecs(120);
    auto* tile = make(running).release();
    ScrolledHost host(tile, int(tile->fixedHeight()));
    ASSERT_TRUE(host.shown());
    const auto ticking = [&] { return tile->isTicking(); };
    // Below the fold of a shown board the display stands still.
    EXPECT_TRUE(UiEvents::waitFor([&] { return !ticking(); }, 2000));
    // These 30 s pass while the tile is not ticking. The time left is worked out from the end date
    // and not by counting ticks, so 120 - 30 = 90 s shows as soon as the tile is back in view.
    manual.advance(30);
    host.scroll(true);
    EXPECT_TRUE(UiEvents::waitFor(ticking, 2000));
    EXPECT_EQ(tile->timeLabel().text, QStringLiteral("1:30")); // up to date at once
    host.scroll(false);
    EXPECT_TRUE(UiEvents::waitFor([&] { return !ticking(); }, 2000));
    // Scrolling away stops only the refreshing of the display; the timer itself is still running.
    EXPECT_EQ(tile->state(), TimerTile::State::running);
}

TEST_F(TimerTileTest, TimerThatEndedWhileClosedOpensRingingWithItsStopControl)
{
    TimerConfig ended;
    ended.durationSeconds = 1500;
    // The end lies ten minutes back, so the tile has to notice it while being built, before any
    // tick.
    ended.endDate = manual.now.addSecs(-600);
    auto tile = make(ended);
    EXPECT_EQ(tile->statusLabel().text, QStringLiteral("TIME'S UP"));
    EXPECT_EQ(tile->trailingText(), QStringLiteral("ALARM"));
    EXPECT_EQ(tile->hintLabel().text, QStringLiteral("TAP STOP TO SILENCE"));
    EXPECT_EQ(tile->primaryButton()->symbol(), QStringLiteral("stop.fill"));
    EXPECT_TRUE(tile->isTicking());
    // Opening commits exactly once: the passed end date is dropped and the alarm flag raised, so
    // the stored config says ringing from then on.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_TRUE(stored[0].alarmActive);
    EXPECT_FALSE(stored[0].endDate);
    EXPECT_TRUE(ManualCenter::center().isAlarming(id));
    ASSERT_FALSE(manual.sound->plays.empty());
    EXPECT_EQ(manual.sound->plays[0].first, QStringLiteral("Glass"));

    // The stop control silences the tile and the centre.
    press(*tile, Qt::Key_Space);
    // Space stops a ringing alarm and leaves the tile finished, not ready. The length survives:
    // the commit equals a plain 25 minute config.
    EXPECT_EQ(tile->state(), TimerTile::State::finished);
    EXPECT_FALSE(ManualCenter::center().status());
    EXPECT_FALSE(manual.sound->plays.empty());
    EXPECT_EQ(stored.back(), minutes(25));
    // Space again restarts the full length.
    press(*tile, Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(tile->state(), TimerTile::State::running);
    EXPECT_EQ(stored.back().endDate, manual.now.addSecs(1500));
}

TEST_F(TimerTileTest, ResetKeepsTheLengthThenBringsBackFiveMinutes)
{
    TimerConfig long_;
    long_.durationSeconds = 1500;
    auto tile = make(long_);
    tile->toggle();
    // The first reset interrupts a running timer and keeps its 1500 s. The next one finds the
    // timer ready and goes back to 300 s; it arrives as a capital R with Shift held, so both forms
    // of the key are covered.
    press(*tile, Qt::Key_R, Qt::NoModifier, QStringLiteral("r"));
    EXPECT_EQ(tile->duration(), 1500);
    EXPECT_EQ(tile->state(), TimerTile::State::ready);
    press(*tile, Qt::Key_R, Qt::ShiftModifier, QStringLiteral("R"));
    EXPECT_EQ(tile->duration(), 300);
}

TEST_F(TimerTileTest, LengthStepsClampAndStillCommit)
{
    TimerConfig one;
    one.durationSeconds = 30; // stored out of range: one minute
    auto tile = make(one);
    EXPECT_EQ(tile->duration(), 60);
    tile->minusButton()->click();
    EXPECT_EQ(tile->duration(), 60);
    // The step was clamped from below and the length did not move, yet the callback ran. Building
    // the tile with the out of range 30 s added no commit of its own.
    EXPECT_EQ(stored.size(), 1u);
    tile->setDuration(3600);
    tile->plusButton()->click();
    EXPECT_EQ(tile->duration(), 3600);
    // One commit each from the minus button, setDuration() and the plus button, although the last
    // changed nothing at 3600 s.
    EXPECT_EQ(stored.size(), 3u);
    tile->presets()[3]->click();
    EXPECT_EQ(tile->duration(), 1500);
    EXPECT_TRUE(tile->presets()[3]->selected);
}

TEST_F(TimerTileTest, LayoutExample)
{
    // A wide tile: the full ring, the column 24 points beside it, from the content's top.
    const auto l = TimerTile::layoutFor(QRectF(18, 44, 500, 258), {12, 12, 20, 22}, 56);
    EXPECT_FALSE(l.compact);
    EXPECT_EQ(l.ring.size(), QSizeF(210, 210));
    // The ring is centred in the height: 44 + (258 - 210) / 2 = 68.
    EXPECT_EQ(l.ring.top(), 68);
    EXPECT_EQ(l.presetsCaption.left(), l.ring.right() + 24);
    EXPECT_EQ(l.pills[0].top(), 74);
    EXPECT_EQ(l.minus.top(), 152);
    EXPECT_EQ(l.primary.top(), 194);
    EXPECT_EQ(l.reset.topLeft(), QPointF(l.primary.right() + 12, 205));
    EXPECT_EQ(l.hint.top(), 262);

    // Narrower: the ring gives way so that the preset row keeps its natural width and
    // everything keeps 12 points inside the backdrop (span 4 in the 1320 window).
    const std::vector<qreal> pills = {12, 12, 20, 22};
    const auto narrower = TimerTile::layoutFor(QRectF(18, 44, 364, 258), pills, 56);
    EXPECT_FALSE(narrower.compact);
    // The content runs from x = 18 to 18 + 364 = 382, so with 12 points kept free everything has
    // to fit between 30 and 370. The pills keep their width and the ring shrinks.
    EXPECT_LT(narrower.ring.width(), 210);
    EXPECT_GE(narrower.ring.left(), 18 + 12);
    for (std::size_t i = 0; i < pills.size(); ++i)
        EXPECT_EQ(narrower.pills[i].width(), pills[i] + 18);
    EXPECT_LE(narrower.pills.back().right(), 382 - 12);
    EXPECT_LE(narrower.plus.right(), 382 - 12);
    // Pills too wide for a column beside a readable ring stack the tile instead.
    EXPECT_TRUE(TimerTile::layoutFor(QRectF(18, 44, 364, 258), {24, 24, 24, 24}, 56).compact);

    // The ring takes the height less 12 points above and below, up to 210: a height of 184 gives
    // 160, and 234 is the first to give the full 210.
    EXPECT_EQ(TimerTile::layoutFor(QRectF(0, 0, 600, 184), {20, 20, 20, 20}, 56).ring.width(), 160);
    EXPECT_EQ(TimerTile::layoutFor(QRectF(0, 0, 600, 234), {20, 20, 20, 20}, 56).ring.width(), 210);
    // A narrow tile stacks the ring over the controls.
    const auto narrow = TimerTile::layoutFor(QRectF(18, 44, 199, 258), {17, 18, 25, 26}, 56);
    EXPECT_TRUE(narrow.compact);
    EXPECT_LE(narrow.primary.bottom(), 44 + 258);
    EXPECT_GE(narrow.pills.front().left(), 18);
    EXPECT_LE(narrow.pills.back().right(), 18 + 199);
}

TEST_F(TimerTileTest, RingAndBackdropGeometry)
{
    // Progress outside 0 to 1 is held to the ends: 1.3 lights all 150 segments and -1 none. The
    // count is not a plain product, since a half gives 76 and not 75, while a tiny progress lights
    // nothing.
    EXPECT_EQ(TimerRingView::segmentCount(1.3), 150);
    EXPECT_EQ(TimerRingView::segmentCount(0.5), 76);
    EXPECT_EQ(TimerRingView::segmentCount(0.001), 0);
    EXPECT_EQ(TimerRingView::segmentCount(-1), 0);
    // Half way round the knob sits straight below the centre of a ring 200 wide: x stays at 100,
    // and y is 100 plus a radius of 87, which is 13 inside the edge.
    const QPointF bottom = TimerRingView::knobCentre(0.5, 200);
    EXPECT_NEAR(bottom.x(), 100, 1e-9);
    EXPECT_NEAR(bottom.y(), 187, 1e-9);

    const auto stars = TimerBackdrop::stars(QSizeF(300, 200));
    ASSERT_EQ(stars.size(), 52u);
    EXPECT_NEAR(stars[0].origin.x(), 184.848, 1e-3);
    EXPECT_NEAR(stars[0].origin.y(), 60.7668, 1e-3);
    EXPECT_NEAR(stars[1].origin.x(), 56.0688, 1e-3);
    EXPECT_NEAR(stars[2].origin.y(), 19.5556, 1e-3);
    EXPECT_NEAR(stars[0].alpha, 0.144, 1e-9);
    EXPECT_NEAR(stars[2].alpha, 0.08, 1e-9);
    EXPECT_EQ(stars[0].size, 0.7);
    // A second call with the same size yields the same star, so repainting the backdrop does not
    // make the sky jump.
    EXPECT_EQ(TimerBackdrop::stars(QSizeF(300, 200))[7].origin, stars[7].origin);

    TimerPresetPill one(1);
    EXPECT_EQ(one.accessibleName(), QStringLiteral("Set timer to 1 minutes"));
    EXPECT_EQ(one.text(), QStringLiteral("1m"));
}

// One case per look, so each stays short; every state at every width inside it.
class TimerTileLooks : public TimerTileTest,
                       public ::testing::WithParamInterface<std::tuple<bool, int>> {};

TEST_P(TimerTileLooks, EveryStateRendersAtEveryWidth)
{
    const auto [dark, offset] = GetParam();
    // A state is given by the steps that bring a fresh 25 minute tile into it, so each is reached
    // through the tile's own methods and not by setting fields.
    struct Named {
        const char* name;
        std::function<void(TimerTile&)> setUp;
    };
    const Named states[] = {
        {"ready", [](TimerTile&) {}},
        {"running",
         [this](TimerTile& t) {
             t.toggle();
             manual.advance(100);
             t.tick();
         }},
        {"paused",
         [this](TimerTile& t) {
             t.toggle();
             manual.advance(42);
             t.pause();
         }},
        {"ringing",
         [this](TimerTile& t) {
             t.toggle();
             // 1501 s is one second more than the 1500 s length, so the tick that follows finds
             // the end passed and starts the alarm.
             manual.advance(1501);
             t.tick();
         }},
        {"finished",
         [this](TimerTile& t) {
             t.toggle();
             manual.advance(1501);
             t.tick();
             // Finished is reached only by way of ringing: the alarm has to be running before it
             // can be silenced.
             t.silenceAlarm();
         }},
    };
    // Declared outside the loops so that it is alive while each tile is built and rendered.
    Appearance look(dark, offset);
    for (const Named& state : states) {
        for (const int width : tileWidths) {
            // Each width gets its own tile because setUp changes the state for good; a second run
            // of the same steps would start from the wrong place.
            auto tile = make(minutes(25));
            state.setUp(*tile);
            // Rendering comes before the geometry checks because it is given the width they depend
            // on.
            const QImage image = renderTile(tile.get(), width, dark);
            const QString name = QStringLiteral("timer-%1-%2-%3-%4")
                                     .arg(state.name)
                                     .arg(dark ? "dark" : "light")
                                     .arg(offset)
                                     .arg(width);
            writePng(image, name);
            // The ring and every control lie on the dark backdrop, clear of its
            // edges, and the preset pills do not touch each other.
            const QRect backdrop = tile->contentRect().adjusted(4, 4, -4, -4);
            std::vector<QWidget*> controls = {tile->ring(), tile->primaryButton(),
                                              tile->resetButton(), tile->minusButton(),
                                              tile->plusButton()};
            for (QWidget* pill : tile->presets())
                controls.push_back(pill);
            for (QWidget* control : controls)
                EXPECT_TRUE(backdrop.contains(control->geometry()))
                    << name.toStdString() << " " << control->geometry().x() << " "
                    << control->geometry().right();
            for (std::size_t i = 1; i < tile->presets().size(); ++i)
                EXPECT_LT(tile->presets()[i - 1]->geometry().right(),
                          tile->presets()[i]->geometry().left())
                    << name.toStdString();
            if (tile->hintLabel().visible) {
                // Equal texts mean that the hint was not shortened to fit. Where there is no room
                // for it the tile may hide it, so only a visible hint is checked.
                EXPECT_EQ(tile->hintLabel().shownText(), tile->hintLabel().text)
                    << name.toStdString();
            }
            // The time keeps inside the ring.
            const QRectF time = tile->timeLabel().frame;
            // The width is measured from the font, since a label's frame can be wider than the
            // text in it. A ring of 210 leaves the time 180 points.
            const qreal timeWidth =
                QFontMetricsF(tile->timeLabel().font).horizontalAdvance(tile->timeLabel().text);
            EXPECT_LE(timeWidth, tile->ring()->width() - 30) << name.toStdString();
            // toAlignedRect() rounds outwards, so no part of the time is cut off from the search
            // for painted detail.
            EXPECT_TRUE(hasDetail(image, time.toAlignedRect())) << name.toStdString();
            // The steps above moved the time by up to 1501 s and may have left an alarm in the
            // shared centre. Both are put back so that the next tile starts from the same point.
            manual.now = QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
            ManualCenter::center().resetForTesting();
        }
    }
}

// Light and dark combined with three offsets make six cases.
INSTANTIATE_TEST_SUITE_P(Looks, TimerTileLooks,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(0, 1, 2)));

TEST_F(TimerTileTest, ConfettiHidesAfterTheLatestBurst)
{
    double now = 50;
    // The clock captures a local variable by reference, so it must be removed again before the
    // test ends, as the last line does.
    DeskAnimationClock::setForTesting([&] { return now; });
    TimerCelebrationView view;
    view.resize(300, 200);
    view.start(QPointF(100, 100));
    EXPECT_FALSE(view.isHidden());
    EXPECT_EQ(view.particles().size(), 3u * 47u);
    // The same seeded burst every time.
    const auto first = view.particles();
    now += 1.0;
    view.start(QPointF(100, 100));
    EXPECT_EQ(view.particles()[5].vx, first[5].vx);
    now += 1.0; // 2 s after the first start, 1 s after the second
    view.advance();
    EXPECT_FALSE(view.isHidden());
    // At 52.85 the second burst is 1.85 s old and the view hides. One second after that burst it
    // was still showing although the first was 2 s old, so the age counts from the latest start.
    now += 0.85;
    view.advance();
    EXPECT_TRUE(view.isHidden());
    DeskAnimationClock::setForTesting({});
}
