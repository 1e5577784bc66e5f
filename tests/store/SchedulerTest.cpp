/*
 * Checks when the store loads a widget, how long it then waits, and what a finished, failed or
 * dropped load leaves behind. A test writes a board to disk, builds the store on it and moves a
 * fake clock by hand, calling tick() itself, so that due times can be compared exactly. The
 * dispatcher is scripted: it answers, throws, or holds a load until the test releases it. Loads
 * end asynchronously, so a test waits before it looks at their outcome. Cache files must be
 * written before the store is built.
 */
#include "StoreTestSupport.h"

using namespace storetest;

namespace {

class Scheduler : public StoreFixture {
protected:
    // Kept in board order, so widgets[0] is the tile whose turn comes first when due times are
    // equal.
    std::vector<WidgetSpec> widgets;
    // One entry per onDataChange call, oldest first. A call that names two widgets adds one set,
    // not two.
    std::vector<QSet<QUuid>> announced;

    DashboardStore& boardOf(std::vector<WidgetSpec> specs)
    {
        // The board has to be on disk before makeStore, since the store takes its widgets from
        // there. The helpers below then reach the same store through the fixture's store member.
        widgets = std::move(specs);
        writeCollection(collection({board("Home", widgets)}));
        auto& s = makeStore();
        s.onDataChange = [this](const QSet<QUuid>& ids) { announced.push_back(ids); };
        return s;
    }
    QSet<QUuid> allIDs() const
    {
        QSet<QUuid> ids;
        for (const auto& w : widgets)
            ids.insert(w.id);
        return ids;
    }
    // Starts the scheduler and lets its first tick run.
    void startVisible()
    {
        // Visibility set before start() is only remembered, so the first tick already finds the
        // tiles in sight. That tick comes from the event loop, which is why events are processed
        // here.
        store->setVisible(allIDs());
        store->start();
        QCoreApplication::processEvents();
    }
    void failWith(const ServiceError& error)
    {
        // The error is copied into the function, which outlives this call and stays in force until
        // another answer is set.
        dispatcher->respond = [error](const WidgetSpec&) -> WidgetPayload { throw error; };
    }
    void answer(WidgetPayload payload)
    {
        dispatcher->respond = [payload](const WidgetSpec&) { return payload; };
    }
    // One direct load of the widget, waited for.
    void loadOnce(const WidgetSpec& spec)
    {
        // Counting from the calls made so far lets a test load the same widget repeatedly.
        // Reaching the dispatcher does not yet mean that state and schedule are updated, so a
        // second wait follows for the outcome.
        const int before = dispatcher->callsFor(spec.id);
        store->startLoad(spec);
        ASSERT_TRUE(waitFor([&] { return dispatcher->callsFor(spec.id) == before + 1; }));
        ASSERT_TRUE(settle());
    }
};

} // namespace

TEST_F(Scheduler, BackOffAfterFailures)
{
    struct Row {
        WidgetKind kind;
        std::vector<double> delays; // failures 1, 2, 3 …
    };
    // The first wait is at most 60 s, the second is the base wait of the kind, and from there it
    // doubles up to 1800 s. A custom tile goes 60, 300, 600, 1200 and then 1800 instead of 2400.
    const std::vector<Row> rows{
        {WidgetKind::weather, {60, 900, 1800, 1800, 1800, 1800, 1800}},
        {WidgetKind::custom, {60, 300, 600, 1200, 1800, 1800, 1800}},
        {WidgetKind::system, {15, 15, 30, 60, 120, 240, 480}},
        {WidgetKind::nowPlaying, {10, 10, 20, 40, 80, 160, 320}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind.rawValue().toStdString());
        const auto spec = widget(row.kind);
        auto& s = boardOf({spec});
        failWith(ServiceError::empty());
        // Position 0 picks the lower end of the range asked for, here no jitter, so the waits
        // match the table exactly.
        randomAt = 0;
        for (size_t n = 0; n < row.delays.size(); ++n) {
            loadOnce(spec);
            EXPECT_DOUBLE_EQ(secondsUntilDue(spec.id), row.delays[n]) << "failure " << n + 1;
            EXPECT_EQ(s.schedule(spec.id)->failures, qint64(n + 1));
            EXPECT_EQ(s.state(spec.id), LoadState::failed("No data available right now."));
            // Jitter is only added, never taken off, so a retry does not come early: a wait of 900
            // s asks for 0 to 90.
            EXPECT_EQ(randomRanges.back(), std::pair(0.0, 0.1 * row.delays[n]));
        }
        // The jitter adds at most a tenth.
        randomAt = 1;
        // This is the eighth failure, and it keeps the wait of the seventh. For the system tile
        // that is 480 s again, not 960, so the doubling ends at 32 times the base even below 1800
        // s. With full jitter it makes 528 s.
        loadOnce(spec);
        EXPECT_DOUBLE_EQ(secondsUntilDue(spec.id), row.delays.back() * 1.1);
    }

    // One success resets the count.
    const auto spec = widget(WidgetKind::weather);
    auto& s = boardOf({spec});
    failWith(ServiceError::empty());
    loadOnce(spec);
    // A third failure in a row would wait 1800 s. The success in between makes the next failure
    // count as the first again, so it waits 60 s.
    loadOnce(spec);
    answer({weatherAt(10, epoch())});
    loadOnce(spec);
    EXPECT_EQ(s.schedule(spec.id)->failures, 0);
    failWith(ServiceError::empty());
    randomAt = 0;
    loadOnce(spec);
    EXPECT_DOUBLE_EQ(secondsUntilDue(spec.id), 60);
}

TEST_F(Scheduler, NextLoadAfterASuccess)
{
    const auto news = widget(WidgetKind::news);
    const auto tarot = widget(WidgetKind::tarot);
    auto& s = boardOf({news, tarot});
    answer({Headlines{}});
    // The two ends of the spread: 8 percent of 600 s is 48 s, which gives 600 - 48 = 552 and 600 +
    // 48 = 648.
    for (double at : {0.0, 1.0}) {
        randomAt = at;
        loadOnce(news);
        EXPECT_DOUBLE_EQ(secondsUntilDue(news.id), at == 0 ? 552 : 648);
        EXPECT_EQ(randomRanges.back(), std::pair(-48.0, 48.0));
    }
    // Kinds that are not cached get no spread.
    randomRanges.clear();
    answer({TarotSnapshot{}});
    loadOnce(tarot);
    EXPECT_DOUBLE_EQ(secondsUntilDue(tarot.id), 600);
    EXPECT_TRUE(randomRanges.empty());
    EXPECT_EQ(s.state(tarot.id), LoadState::loaded(clock));
}

TEST_F(Scheduler, NextLaunchAndNowPlayingRules)
{
    const auto launch = widget(WidgetKind::nextLaunch);
    const auto player = widget(WidgetKind::nowPlaying);
    boardOf({launch, player});
    randomAt = 0.5; // no spread
    struct LaunchCase {
        double launchIn;
        double due;
    };
    // A coming launch is looked at again 120 s after its start, but after 1800 s at the latest:
    // 600 + 120 = 720, 30 + 120 = 150, and 7200 is capped. A launch already past is not given the
    // 120 s: it waits 60 s, not 110.
    for (const auto& c : std::vector<LaunchCase>{{600, 720}, {7200, 1800}, {-10, 60}, {30, 150}}) {
        SCOPED_TRACE(c.launchIn);
        LaunchSnapshot snapshot;
        snapshot.net = clock.addMSecs(qint64(c.launchIn * 1000));
        answer({snapshot});
        loadOnce(launch);
        EXPECT_DOUBLE_EQ(secondsUntilDue(launch.id), c.due);
    }
    // The spread applies to the wait worked out from the launch: 8 percent of 720 is 57.6, so the
    // lower end is 662.4 s.
    randomAt = 0;
    LaunchSnapshot soon;
    soon.net = clock.addSecs(600);
    answer({soon});
    loadOnce(launch);
    EXPECT_DOUBLE_EQ(secondsUntilDue(launch.id), 720 - 0.08 * 720);

    struct PlayerCase {
        bool hasTrack;
        bool isPlaying;
        double due;
    };
    // The player's waits are exact. A random number asked for by any of the three loads would show
    // up in this list.
    randomRanges.clear();
    for (const auto& c :
         std::vector<PlayerCase>{{true, true, 2}, {true, false, 8}, {false, false, 10}}) {
        NowPlayingSnapshot snapshot;
        snapshot.hasTrack = c.hasTrack;
        snapshot.isPlaying = c.isPlaying;
        answer({snapshot});
        loadOnce(player);
        EXPECT_DOUBLE_EQ(secondsUntilDue(player.id), c.due);
    }
    EXPECT_TRUE(randomRanges.empty());
}

TEST_F(Scheduler, FirstLoadsAreStaggered)
{
    const auto cached = widget(WidgetKind::weather);
    const auto clockTile = widget(WidgetKind::clock);
    const auto news = widget(WidgetKind::news);
    const auto tarot = widget(WidgetKind::tarot);
    // Entries are keyed by the text form of the widget id. The time stored with the payload
    // becomes the widget's last update when the store reads the file.
    writeFile("cache.json", PayloadCacheFile::encode(
                                {{json::uuidText(cached.id), {epoch(), {weatherAt(5, epoch())}}}}));
    auto& s = boardOf({cached, clockTile, news, tarot});
    ASSERT_TRUE(s.payload(cached.id));
    s.start();
    // No tick has run yet, so these are the times that start() handed out. The tile with cached
    // data is due at once, the clock has nothing to load and gets no schedule, and the two empty
    // tiles follow 0.45 s apart.
    EXPECT_DOUBLE_EQ(secondsUntilDue(cached.id), 0);
    EXPECT_FALSE(s.schedule(clockTile.id));
    EXPECT_DOUBLE_EQ(secondsUntilDue(news.id), 1.2);
    EXPECT_DOUBLE_EQ(secondsUntilDue(tarot.id), 1.65);
}

TEST_F(Scheduler, ATickStartsAtMostTwoEarliestFirst)
{
    // A held load stays in flight until it is released, so its slot remains taken for as long as
    // the test needs.
    dispatcher->hold();
    auto& s = boardOf(
        {widget(WidgetKind::news), widget(WidgetKind::stocks), widget(WidgetKind::horoscope)});
    startVisible();
    // Due at 0, 0.45 and 0.9 s: at the start only the first.
    ASSERT_TRUE(waitFor([&] { return dispatcher->calls() == 1; }));
    EXPECT_TRUE(s.isInFlight(widgets[0].id));
    // After 1 s the second tile (0.45 s) and the third (0.9 s) are both due. The first load is
    // still held, so one slot is left and the earlier tile gets it.
    advance(1);
    s.tick();
    ASSERT_TRUE(waitFor([&] { return dispatcher->calls() == 2; }));
    EXPECT_TRUE(s.isInFlight(widgets[1].id));
    // The third tile is overdue by now, yet further ticks must not start it while two loads run.
    s.tick();
    s.tick();
    EXPECT_EQ(dispatcher->calls(), 2);
    EXPECT_FALSE(s.isInFlight(widgets[2].id));

    ASSERT_TRUE(dispatcher->release(widgets[0].id));
    // The slot is free only once the store has handled the answer, not as soon as the dispatcher
    // lets go of it. A tick before that would still find two loads in flight.
    ASSERT_TRUE(waitFor([&] { return s.inFlightCount() == 1; }));
    s.tick();
    ASSERT_TRUE(waitFor([&] { return dispatcher->calls() == 3; }));
    EXPECT_TRUE(s.isInFlight(widgets[2].id));
    // The peak over the whole test, which would also reveal a short moment with three loads.
    EXPECT_EQ(dispatcher->maxRunning(), 2);
}

TEST_F(Scheduler, SlowLocalLoadsKeepToSlotsOfTheirOwn)
{
    dispatcher->hold();
    auto& s = boardOf({widget(WidgetKind::calendar), widget(WidgetKind::calendar),
                       widget(WidgetKind::calendar), widget(WidgetKind::weather),
                       widget(WidgetKind::air)});
    startVisible();
    // The tiles come due 0.45 s apart, the last one at 1.8 s, so four seconds of ticks give the
    // whole board its chance.
    for (int second = 0; second < 4; ++second) {
        advance(1);
        s.tick();
    }
    // Two calendars hang, and the weather and the air load beside them all the same.
    ASSERT_TRUE(waitFor([&] { return dispatcher->calls() == 4; }));
    EXPECT_TRUE(s.isInFlight(widgets[0].id));
    EXPECT_TRUE(s.isInFlight(widgets[1].id));
    // This calendar was due before the weather and the air. A full pair of local slots holds back
    // local loads only and does not block the tiles queued behind them.
    EXPECT_FALSE(s.isInFlight(widgets[2].id));
    EXPECT_TRUE(s.isInFlight(widgets[3].id));
    EXPECT_TRUE(s.isInFlight(widgets[4].id));
    // Two local and two network loads at the same time.
    EXPECT_EQ(dispatcher->maxRunning(), 4);
}

// The moon is computed here: it takes a local slot and never waits behind two slow fetches.
TEST_F(Scheduler, TheMoonLoadsWhileBothNetworkSlotsAreHeld)
{
    dispatcher->hold();
    auto& s =
        boardOf({widget(WidgetKind::news), widget(WidgetKind::weather), widget(WidgetKind::moon)});
    startVisible();
    // The news tile started at 0 s. The weather (0.45 s) and the moon (0.9 s) are both due now,
    // and this single tick starts both because they draw on different slots.
    advance(1);
    s.tick();
    ASSERT_TRUE(waitFor([&] { return dispatcher->calls() == 3; }));
    EXPECT_TRUE(s.isInFlight(widgets[0].id));
    EXPECT_TRUE(s.isInFlight(widgets[1].id));
    EXPECT_EQ(dispatcher->callsFor(widgets[2].id), 1);
}

TEST_F(Scheduler, ABoardAtRestWakesForTimeAndVisibility)
{
    answer({Headlines{}});
    // The middle of a symmetric range is 0, so the next load falls due exactly 600 s after the
    // first.
    randomAt = 0.5;
    const auto news = widget(WidgetKind::news);
    const auto other = widget(WidgetKind::news);
    auto& s = boardOf({news, other});
    s.start();
    s.setVisible({news.id});
    QCoreApplication::processEvents();
    ASSERT_TRUE(settle());
    ASSERT_EQ(dispatcher->calls(), 1); // due again in 600 s; the other one is hidden

    // The steps add up to 599 s, one second short of the next load. The tick at 600 s then has to
    // start it.
    for (double step : {100.0, 400.0, 99.0}) {
        advance(step);
        s.tick();
    }
    EXPECT_EQ(dispatcher->calls(), 1);
    advance(1);
    s.tick();
    ASSERT_TRUE(settle());
    EXPECT_EQ(dispatcher->callsFor(news.id), 2);

    // The other tile is still hidden, so this tick leaves it alone. Showing it is what lets the
    // next one load it.
    s.tick();
    s.setVisible({news.id, other.id});
    s.tick();
    ASSERT_TRUE(settle());
    EXPECT_EQ(dispatcher->callsFor(other.id), 1);
}

TEST_F(Scheduler, EqualDueTimesStartInBoardOrder)
{
    dispatcher->hold();
    auto& s = boardOf(
        {widget(WidgetKind::news), widget(WidgetKind::stocks), widget(WidgetKind::horoscope)});
    // The pause keeps start() from loading anything, so refreshAll() finds both slots free. It
    // ignores the pause and makes the three tiles due at the same moment, which leaves only board
    // order to decide.
    s.setPaused(true);
    s.start();
    s.refreshAll(); // everything due now
    ASSERT_TRUE(waitFor([&] { return dispatcher->calls() == 2; }));
    EXPECT_TRUE(s.isInFlight(widgets[0].id));
    EXPECT_TRUE(s.isInFlight(widgets[1].id));
    EXPECT_FALSE(s.isInFlight(widgets[2].id));
}

TEST_F(Scheduler, PausedOrHiddenWidgetsNeverLoad)
{
    answer({Headlines{}});
    auto& s = boardOf({widget(WidgetKind::news), widget(WidgetKind::news),
                       widget(WidgetKind::clock), widget(WidgetKind::news)});
    s.start();
    // Nothing visible.
    for (int i = 0; i < 5; ++i) {
        // Ten seconds in all, well past the staggered first turns, so only the missing visibility
        // keeps the tiles from loading.
        advance(2);
        s.tick();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(dispatcher->calls(), 0);

    // Visible but paused.
    s.setPaused(true);
    s.setVisible(allIDs());
    for (int i = 0; i < 5; ++i) {
        advance(2);
        s.tick();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(dispatcher->calls(), 0);

    // Refreshing everything ignores both, two at a time, and ends with the first idle tick.
    s.setVisible({});
    s.refreshAll();
    EXPECT_TRUE(s.isRefreshingAll());
    // Three news tiles need two rounds: two loads, then the third. The tick after that finds
    // nothing due and ends the pass. The bound keeps the test from looping forever should the pass
    // not end.
    for (int i = 0; i < 3 && s.isRefreshingAll(); ++i) {
        ASSERT_TRUE(settle());
        s.tick();
    }
    EXPECT_FALSE(s.isRefreshingAll());
    // Three and not four, because the clock is passed over here as well.
    EXPECT_EQ(dispatcher->calls(), 3);
    EXPECT_EQ(dispatcher->maxRunning() <= 2, true);

    // The board is still paused and hidden, so even an hour later, with the tiles long overdue, a
    // tick starts nothing.
    advance(3600);
    s.tick();
    QCoreApplication::processEvents();
    EXPECT_EQ(dispatcher->calls(), 3);
}

TEST_F(Scheduler, RefreshAllEndsEvenWhileTwoLoadsRun)
{
    dispatcher->hold();
    auto& s = boardOf({widget(WidgetKind::news), widget(WidgetKind::tarot)});
    s.start();
    // No tile is visible here, so ticks would not fill the slots. retry() starts both loads
    // directly.
    s.retry(widgets[0].id);
    s.retry(widgets[1].id);
    ASSERT_EQ(s.inFlightCount(), 2);
    s.refreshAll();
    // Nothing else is due: the pass is over, although the tick stopped at the limit.
    EXPECT_FALSE(s.isRefreshingAll());
}

TEST_F(Scheduler, DirectLoadsBypassTheLimitAndThePause)
{
    dispatcher->hold();
    auto& s = boardOf({widget(WidgetKind::news), widget(WidgetKind::tarot),
                       widget(WidgetKind::horoscope), widget(WidgetKind::clock)});
    s.setPaused(true);
    s.start();
    for (const auto& spec : widgets)
        s.retry(spec.id);
    ASSERT_TRUE(waitFor([&] { return dispatcher->calls() == 3; }));
    // One more than ticks would allow to run together, and on a paused board.
    EXPECT_EQ(s.inFlightCount(), 3);
    EXPECT_EQ(dispatcher->callsFor(widgets[3].id), 0); // a clock never loads

    // Retrying a widget in flight resets its schedule and starts nothing more.
    s.retry(widgets[0].id);
    QCoreApplication::processEvents();
    EXPECT_EQ(dispatcher->callsFor(widgets[0].id), 1);
    // Due at this moment with no failures counted. The parentheses keep the macro from taking the
    // comma between the braces as the end of an argument.
    EXPECT_EQ(s.schedule(widgets[0].id), (DashboardStore::Schedule{elapsed, 0}));

    // Unknown widgets are not retried.
    s.retry(QUuid::createUuid());
    EXPECT_EQ(s.inFlightCount(), 3);
}

TEST_F(Scheduler, BecomingVisible)
{
    const auto cached = widget(WidgetKind::weather);
    const auto empty = widget(WidgetKind::news);
    writeFile("cache.json", PayloadCacheFile::encode(
                                {{json::uuidText(cached.id), {epoch(), {weatherAt(5, epoch())}}}}));
    auto& s = boardOf({cached, empty});
    s.setVisible({cached.id, empty.id}); // before start: only remembered
    EXPECT_FALSE(s.schedule(empty.id));
    s.setVisible({});
    // With the board paused no load can change the schedule, so the due times can be read as
    // start() and setVisible() left them.
    s.setPaused(true);
    s.start();
    advance(0.1);
    s.setVisible({cached.id, empty.id});
    // An empty tile that comes into sight is moved from its staggered turn to now. The one with
    // data was due at start() and stays so, which makes it 0.1 s overdue; a negative number means
    // overdue.
    EXPECT_DOUBLE_EQ(secondsUntilDue(empty.id), 0);
    EXPECT_DOUBLE_EQ(secondsUntilDue(cached.id), -0.1); // kept
    EXPECT_EQ(s.visibleWidgets(), (QSet<QUuid>{cached.id, empty.id}));
}

// This computer is read only while its tile can be seen, and afresh when it shows again:
// after being scrolled away, and after a pause (the window minimised or in the background).
// A failed reading keeps its back-off all the same.
TEST_F(Scheduler, ThisComputerIsReadInSightAndAfreshWhenItShowsAgain)
{
    const auto system = widget(WidgetKind::system);
    auto& s = boardOf({system});
    answer(WidgetPayload{SystemSnapshot{}});
    startVisible();
    ASSERT_TRUE(settle());
    ASSERT_EQ(dispatcher->callsFor(system.id), 1);
    ASSERT_DOUBLE_EQ(secondsUntilDue(system.id), 15);

    struct Step {
        const char* name;
        std::function<void()> act;
        int calls; // after the step and a tick
    };
    // The steps build on one another, and calls is the running total. The order therefore matters:
    // a step inserted or removed shifts the totals after it.
    const std::vector<Step> steps{
        {"scrolled away, long past due",
         [&] {
             s.setVisible({});
             advance(60);
         },
         1},
        {"shown again", [&] { s.setVisible({system.id}); }, 2},
        {"shown a moment later, not due", [&] { advance(2); }, 2},
        {"scrolled away and back at once",
         [&] {
             // The last reading is 2 s old and the next is not due for another 13 s. Going out of
             // sight and back counts all the same, even with no tick in between.
             s.setVisible({});
             s.setVisible({system.id});
         },
         3},
        {"paused",
         [&] {
             // Only 3 s pass, far less than the 15 s interval, so the reading in the next step can
             // come only from resuming.
             s.setPaused(true);
             advance(3);
         },
         3},
        {"resumed", [&] { s.setPaused(false); }, 4},
    };
    for (const Step& step : steps) {
        step.act();
        s.tick();
        ASSERT_TRUE(settle()) << step.name;
        EXPECT_EQ(dispatcher->callsFor(system.id), step.calls) << step.name;
    }

    failWith(ServiceError::empty());
    // The next reading falls due 15 s after the one made on resuming, and this one fails.
    advance(15);
    s.tick();
    ASSERT_TRUE(settle());
    ASSERT_EQ(dispatcher->callsFor(system.id), 5);
    // Measured instead of written out, because the jitter is not fixed in this test. Neither
    // hiding nor pausing may change it.
    const double wait = secondsUntilDue(system.id);
    s.setVisible({});
    s.setVisible({system.id});
    s.setPaused(true);
    s.setPaused(false);
    s.tick();
    ASSERT_TRUE(settle());
    EXPECT_EQ(dispatcher->callsFor(system.id), 5);
    EXPECT_DOUBLE_EQ(secondsUntilDue(system.id), wait);
}

TEST_F(Scheduler, BecomingVisibleAgainKeepsTheBackOffOfAFailedWidget)
{
    const auto spec = widget(WidgetKind::news);
    auto& s = boardOf({spec});
    failWith(ServiceError::empty());
    randomAt = 0;
    startVisible();
    ASSERT_TRUE(waitFor([&] { return dispatcher->callsFor(spec.id) == 1; }));
    ASSERT_TRUE(settle());
    // The counted failure makes the difference: an empty tile that has not been tried yet would
    // become due as soon as it shows.
    ASSERT_EQ(s.schedule(spec.id)->failures, 1);
    const double wait = secondsUntilDue(spec.id);
    EXPECT_GT(wait, 0);
    for (int round = 0; round < 3; ++round) {
        s.setVisible({});
        s.setVisible({spec.id});
        s.tick();
        // Gives a load started by mistake the chance to reach the dispatcher, so that the count
        // below would include it.
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(dispatcher->callsFor(spec.id), 1);
    EXPECT_DOUBLE_EQ(secondsUntilDue(spec.id), wait);
}

TEST_F(Scheduler, Staleness)
{
    const auto crypto = widget(WidgetKind::crypto); // cached, 60 s
    const auto tarot = widget(WidgetKind::tarot);   // not cached, 600 s
    CryptoSnapshot coins;
    coins.updated = epoch();
    writeFile("cache.json",
              PayloadCacheFile::encode({{json::uuidText(crypto.id), {epoch(), {coins}}}}));
    auto& s = boardOf({crypto, tarot});
    ASSERT_TRUE(s.payload(crypto.id));
    // 150 s is two and a half times the 60 s interval. Data of exactly that age still counts as
    // fresh; one second later it is stale, dated from when it was loaded.
    advance(150);
    EXPECT_FALSE(s.staleSince(crypto.id));
    advance(1);
    EXPECT_EQ(s.staleSince(crypto.id), epoch());

    answer({TarotSnapshot{}});
    loadOnce(tarot);
    const QDateTime loaded = clock;
    // Age alone does not make an uncached kind stale, however long it lasts. It takes a failed
    // load, and then the data is stale since the last good one, not since the failure.
    advance(100000);
    EXPECT_FALSE(s.staleSince(tarot.id));
    failWith(ServiceError::empty());
    loadOnce(tarot);
    EXPECT_EQ(s.staleSince(tarot.id), loaded);
    EXPECT_FALSE(s.staleSince(QUuid::createUuid()));
}

TEST_F(Scheduler, LoadingStateOnlyWithoutData)
{
    dispatcher->hold();
    const auto cached = widget(WidgetKind::weather);
    const auto empty = widget(WidgetKind::news);
    writeFile("cache.json", PayloadCacheFile::encode(
                                {{json::uuidText(cached.id), {epoch(), {weatherAt(5, epoch())}}}}));
    auto& s = boardOf({cached, empty});
    // A tile that has something to show keeps its loaded state during the refresh, so nothing has
    // changed on screen and nothing is announced.
    s.startLoad(cached);
    EXPECT_EQ(s.state(cached.id), LoadState::loaded(epoch()));
    EXPECT_TRUE(announced.empty());
    s.startLoad(empty);
    EXPECT_TRUE(s.state(empty.id).isLoading());
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0], QSet<QUuid>{empty.id});
}

TEST_F(Scheduler, ALateCompletionNeverTouchesTheNewerLoad)
{
    dispatcher->hold();
    auto& s = boardOf(
        {widget(WidgetKind::news), widget(WidgetKind::stocks), widget(WidgetKind::horoscope)});
    // A reference into the fixture's vector, valid only as long as widgets is not assigned again.
    const auto& first = widgets[0];
    startVisible();
    advance(1);
    s.tick();
    ASSERT_TRUE(waitFor([&] { return dispatcher->calls() == 2; }));

    // The settings changed: the running load is dropped and a new one starts at once.
    s.cancelLoad(first.id);
    s.startLoad(first);
    ASSERT_TRUE(waitFor([&] { return dispatcher->callsFor(first.id) == 2; }));
    NewsItem item;
    item.id = QUuid::createUuid();
    item.title = "old";
    // Taken before the release, so that the wait below cannot miss the answer coming back. The
    // store discards it, so there is no change of state to wait for.
    const auto before = s.returnedFetches();
    ASSERT_TRUE(dispatcher->release(
        first.id, [item](const WidgetSpec&) -> WidgetPayload { return {Headlines{{item}}}; }));
    ASSERT_TRUE(returned(before));
    // The newer load still counts: no third scheduled load, no trace of the old answer.
    EXPECT_TRUE(s.isInFlight(first.id));
    EXPECT_FALSE(s.payload(first.id));
    // The newer load and that of widgets[1] fill both slots. Had the late answer cleared the entry
    // of the newer load, this tick would start the third tile.
    s.tick();
    QCoreApplication::processEvents();
    EXPECT_EQ(dispatcher->callsFor(widgets[2].id), 0);

    ASSERT_TRUE(dispatcher->release(first.id, [](const WidgetSpec&) -> WidgetPayload {
        NewsItem fresh;
        fresh.id = QUuid::createUuid();
        fresh.title = "new";
        return {Headlines{{fresh}}};
    }));
    ASSERT_TRUE(waitFor([&] { return !s.isInFlight(first.id); }));
    EXPECT_EQ(std::get<Headlines>(s.payload(first.id)->value).items.at(0).title, "new");
}

TEST_F(Scheduler, AStaleAnswerNeverOverwritesAFreshOne)
{
    dispatcher->hold();
    const auto spec = widget(WidgetKind::news);
    auto& s = boardOf({spec});
    s.startLoad(spec);
    ASSERT_TRUE(waitFor([&] { return dispatcher->calls() == 1; }));
    s.cancelLoad(spec.id);
    s.startLoad(spec);
    ASSERT_TRUE(waitFor([&] { return dispatcher->calls() == 2; }));

    // Only the pointer is captured, so the title must outlive the call, as a string literal does.
    auto titled = [](const char* title) {
        return [title](const WidgetSpec&) -> WidgetPayload {
            NewsItem item;
            item.id = QUuid::createUuid();
            item.title = title;
            return {Headlines{{item}}};
        };
    };
    // The newer load answers first, the dropped one afterwards.
    ASSERT_TRUE(dispatcher->releaseNewest(spec.id, titled("fresh")));
    ASSERT_TRUE(settle());
    // Time moves on so that the stale answer, if it were accepted, would leave an update time of
    // epoch() plus 5 s.
    advance(5);
    const auto before = s.returnedFetches();
    ASSERT_TRUE(dispatcher->release(spec.id, titled("stale")));
    ASSERT_TRUE(returned(before));
    EXPECT_EQ(s.lastUpdated(spec.id), epoch());
    EXPECT_EQ(std::get<Headlines>(s.payload(spec.id)->value).items.at(0).title, "fresh");
    EXPECT_EQ(s.cache().size(), 1u);
}

TEST_F(Scheduler, TheDispatcherGetsAMainThreadSnapshotOfTheHeaderSettings)
{
    answer({Headlines{}});
    auto& s = boardOf({widget(WidgetKind::news), widget(WidgetKind::tarot)});
    startVisible();
    // The second tile comes due at 0.45 s, so this tick brings the number of loads, and of
    // contexts handed over, to two.
    advance(1);
    s.tick();
    ASSERT_TRUE(waitFor([&] { return dispatcher->calls() == 2; }));
    ASSERT_EQ(contextOnMainThread.size(), 2u);
    EXPECT_TRUE(contextOnMainThread[0] && contextOnMainThread[1]);
    for (const auto& seen : dispatcher->contexts()) {
        EXPECT_EQ(seen.headerPlace, context.headerPlace);
        EXPECT_EQ(seen.headerCelsius, false);
    }
}

// Setting the wall clock back or forward (an NTP correction, a dual-boot machine whose clock
// kept local time) neither stops nor rushes the refreshes and retries: they keep their
// cadence, which time passing decides.
TEST_F(Scheduler, SettingTheWallClockKeepsTheCadence)
{
    struct Row {
        double jump;
        bool failing;
    };
    for (const Row& row :
         std::vector<Row>{{-3600, false}, {-3600, true}, {3600, false}, {3600, true}}) {
        SCOPED_TRACE(testing::Message() << "jump " << row.jump << (row.failing ? ", failing" : ""));
        const auto spec = widget(WidgetKind::custom);
        auto& s = boardOf({spec});
        // The middle of the range is no spread for a success but half the jitter for a failure, so
        // the first retry waits 60 + 3 = 63 s.
        randomAt = 0.5;
        if (row.failing)
            failWith(ServiceError::empty());
        else
            answer({CustomSnapshot{}});
        startVisible();
        ASSERT_TRUE(settle());
        ASSERT_EQ(dispatcher->callsFor(spec.id), 1);
        const double wait = secondsUntilDue(spec.id);
        ASSERT_GT(wait, 1);

        // Moves the wall clock alone, while advance() also moves the elapsed time. Due times are
        // measured in elapsed time, so the jump must neither trigger a load nor delay one.
        setWallClock(row.jump);
        s.tick();
        ASSERT_TRUE(settle());
        EXPECT_EQ(dispatcher->callsFor(spec.id), 1) << "at the jump";
        // Stops one second short of the due time, so that a load here is early and one after the
        // next second is on time. The check that wait exceeds 1 keeps this step positive.
        advance(wait - 1);
        s.tick();
        ASSERT_TRUE(settle());
        EXPECT_EQ(dispatcher->callsFor(spec.id), 1) << "early";
        advance(1);
        s.tick();
        ASSERT_TRUE(settle());
        EXPECT_EQ(dispatcher->callsFor(spec.id), 2) << "on time";
    }
}

// What arrived before the wall clock was set back would read as later than now: its time is
// shown as now (an age of nothing) and never in the future, whether the board is in sight or
// in the background. What the cache file holds stays as it was.
TEST_F(Scheduler, TimesFromBeforeTheClockWasSetBackAreNeverInTheFuture)
{
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "in sight");
        const auto custom = widget(WidgetKind::custom);
        const auto failing = widget(WidgetKind::crypto);
        auto& s = boardOf({custom, failing});
        // The crypto tile succeeds as long as it holds no data and fails afterwards, which leaves
        // it with a payload that is stale. The custom tile carries the clock's time inside its
        // snapshot as well.
        dispatcher->respond = [&](const WidgetSpec& spec) -> WidgetPayload {
            if (spec.id == failing.id && s.payload(failing.id))
                throw ServiceError::empty();
            if (spec.id == failing.id)
                return {CryptoSnapshot{}};
            CustomSnapshot snapshot;
            snapshot.updated = clock;
            return {snapshot};
        };
        startVisible();
        loadOnce(custom);
        loadOnce(failing);
        loadOnce(failing); // fails: stale since the first load
        const QDateTime loaded = clock;
        const QByteArray cacheBefore = fileBytes("cache.json");
        ASSERT_EQ(s.staleSince(failing.id), loaded);
        s.setPaused(paused);

        announced.clear();
        setWallClock(-3600);
        // Before the next tick, already.
        EXPECT_EQ(s.lastUpdated(custom.id), clock);
        EXPECT_EQ(s.staleSince(failing.id), clock);
        s.tick();
        // The first tick after the jump reports both widgets in one call, on a paused board too.
        EXPECT_EQ(announced, (std::vector<QSet<QUuid>>{{custom.id, failing.id}}));
        EXPECT_EQ(s.lastUpdated(custom.id), clock);
        EXPECT_EQ(s.state(custom.id), LoadState::loaded(clock));
        EXPECT_EQ(s.payloadAs<CustomSnapshot>(custom.id)->updated, clock);
        EXPECT_EQ(s.staleSince(failing.id), clock);
        EXPECT_EQ(fileBytes("cache.json"), cacheBefore);

        // As time goes on, the times held stay where they were; so does a forward jump.
        announced.clear();
        advance(30);
        s.tick();
        setWallClock(7200);
        s.tick();
        EXPECT_TRUE(announced.empty());
        // The tick after the jump had fixed the time at loaded - 3600. The clock now reads loaded
        // + 3630, and the held time has not gone back to loaded, as it would if it were merely
        // limited on reading.
        EXPECT_EQ(s.lastUpdated(custom.id), loaded.addSecs(-3600));
    }
}

// A cache written while the clock ran ahead: its data is as new as now.
TEST_F(Scheduler, DataKeptWhileTheClockRanAheadIsAsNewAsNow)
{
    const auto spec = widget(WidgetKind::weather);
    const QDateTime ahead = clock.addSecs(3600);
    writeFile("cache.json", PayloadCacheFile::encode(
                                {{json::uuidText(spec.id), {ahead, {weatherAt(5, ahead)}}}}));
    const QByteArray cacheBefore = fileBytes("cache.json");
    auto& s = boardOf({spec});
    // The entry's own time and the one inside the snapshot both lie an hour ahead. Both are
    // brought to now in memory, while the file is left as it was.
    EXPECT_EQ(s.lastUpdated(spec.id), clock);
    EXPECT_EQ(s.payloadAs<WeatherSnapshot>(spec.id)->updated, clock);
    EXPECT_EQ(fileBytes("cache.json").toStdString(), cacheBefore.toStdString());
}
