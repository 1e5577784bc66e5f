/*
 * Checks what an edit to the dashboard sets off beyond the edit itself: what is saved, which data
 * and schedules are dropped, which callbacks fire and which loads start. A test builds a store on
 * files it has just written, makes an edit, and compares the store in memory with the files and
 * with the calls that reached the dispatcher. Held loads show what becomes of an answer that
 * arrives after its widget was removed or set up anew.
 */
#include "StoreTestSupport.h"

using namespace storetest;

namespace {

// What the store does around the pure edits: files, live data, callbacks and loads.
class StoreEdits : public StoreFixture {
protected:
    int layoutChanges = 0;
    std::vector<QSet<QUuid>> announced;
    WidgetSpec weather = widget(WidgetKind::weather);
    // A pulse tile in spite of its name. Its settings hold the Hacker News tab that one of the
    // tests switches.
    WidgetSpec news = widget(WidgetKind::pulse);
    WidgetSpec tasks = widget(WidgetKind::tasks);
    // Sits on the second board, which is not the active one, so edits to a single widget must pass
    // it by.
    WidgetSpec elsewhere = widget(WidgetKind::weather);
    // Kept as written, so that tests can name the boards by their ids.
    DashboardCollection written;

    DashboardStore& standardStore()
    {
        // Both files must be in place before the store is built. The tasks tile gets no cache
        // entry, and the two weather tiles differ in temperature, 5 and 9, so that a test can tell
        // whose data it was given.
        written = collection({board("Home", {weather, news, tasks}), board("Away", {elsewhere})});
        writeCollection(written);
        writeFile("cache.json",
                  PayloadCacheFile::encode({
                      {json::uuidText(weather.id), {epoch(), {weatherAt(5, epoch())}}},
                      {json::uuidText(news.id), {epoch(), {HackerNewsStories{{scored()}}}}},
                      {json::uuidText(elsewhere.id), {epoch(), {weatherAt(9, epoch())}}},
                  }));
        auto& s = makeStore();
        s.onLayoutChange = [this] { ++layoutChanges; };
        s.onDataChange = [this](const QSet<QUuid>& ids) { announced.push_back(ids); };
        return s;
    }
    static NewsItem scored()
    {
        NewsItem item;
        item.id = QUuid::createUuid();
        item.title = "Story";
        item.points = 10;
        item.link = QUrl("https://example.org/story");
        return item;
    }
    DashboardCollection onDisk() const
    {
        // Decoded from the file each time, so a comparison with collection() shows that the edit
        // was saved and not just made in memory.
        return json::decodeBytes<DashboardCollection>(fileBytes("dashboard.json"));
    }
};

} // namespace

TEST_F(StoreEdits, RemovingAWidgetForgetsItsData)
{
    dispatcher->hold();
    auto& s = standardStore();
    s.start();
    // The load is in flight when its widget is removed, which sets up the late answer at the end.
    s.startLoad(weather);
    ASSERT_TRUE(waitFor([&] { return dispatcher->calls() == 1; }));

    s.remove(weather.id);
    EXPECT_EQ(layoutChanges, 1);
    EXPECT_FALSE(s.widget(weather.id));
    EXPECT_FALSE(s.payload(weather.id));
    EXPECT_FALSE(s.lastUpdated(weather.id));
    EXPECT_FALSE(s.schedule(weather.id));
    EXPECT_FALSE(s.isInFlight(weather.id));
    EXPECT_EQ(onDisk(), s.collection());
    EXPECT_FALSE(PayloadCacheFile::read(path("cache.json")).count(json::uuidText(weather.id)));

    // The load that was running brings nothing back.
    const auto before = s.returnedFetches();
    dispatcher->releaseAll();
    ASSERT_TRUE(returned(before));
    EXPECT_FALSE(s.payload(weather.id));
}

TEST_F(StoreEdits, RemovingAWidgetOfAnotherBoardChangesNothing)
{
    auto& s = standardStore();
    const QByteArray dashboard = fileBytes("dashboard.json");
    const QByteArray cache = fileBytes("cache.json");
    // A widget of the inactive board and an unknown id are treated alike: nothing is written, and
    // no callback fires.
    for (const QUuid& id : {elsewhere.id, QUuid::createUuid()})
        s.remove(id);
    EXPECT_EQ(fileBytes("dashboard.json"), dashboard);
    EXPECT_EQ(fileBytes("cache.json"), cache);
    EXPECT_EQ(layoutChanges, 0);
    EXPECT_TRUE(s.payload(elsewhere.id));
    EXPECT_EQ(s.cache().size(), 3u);
}

TEST_F(StoreEdits, AddingAWidgetLoadsItOnceTheSchedulerRuns)
{
    auto& s = standardStore();
    // Before start() a new widget only gets its place and a due time of now. Its load has to wait
    // for the scheduler.
    const QUuid before = s.add(WidgetKind::news);
    EXPECT_TRUE(s.state(before).isIdle());
    EXPECT_DOUBLE_EQ(secondsUntilDue(before), 0);
    EXPECT_EQ(dispatcher->calls(), 0);
    EXPECT_EQ(onDisk(), s.collection());
    EXPECT_EQ(layoutChanges, 1);

    // Holding the load keeps the loading state in place long enough to be checked.
    dispatcher->hold();
    s.start();
    const QUuid after = s.add(WidgetKind::news);
    EXPECT_TRUE(s.state(after).isLoading());
    EXPECT_EQ(announced.back(), QSet<QUuid>{after});
    ASSERT_TRUE(waitFor([&] { return dispatcher->callsFor(after) == 1; }));
}

TEST_F(StoreEdits, BoardChangesPrimeTheNewBoardAndEndARefreshOfAll)
{
    auto& s = standardStore();
    s.setPaused(true);
    s.start();
    s.refreshAll();
    ASSERT_TRUE(s.isRefreshingAll());
    // Moves time on, so that a due time of 0 s from now can only have been set by the switch of
    // boards.
    advance(100);
    s.selectBoard(written.boards[1].id);
    EXPECT_FALSE(s.isRefreshingAll());
    EXPECT_EQ(onDisk().activeBoardID, written.boards[1].id);
    EXPECT_DOUBLE_EQ(secondsUntilDue(elsewhere.id), 0);
    EXPECT_EQ(layoutChanges, 1);

    // Deleting the active board forgets its widgets and hands the role to its neighbour.
    s.deleteBoard(written.boards[1].id);
    EXPECT_EQ(s.collection().activeBoardID, written.boards[0].id);
    EXPECT_FALSE(s.payload(elsewhere.id));
    EXPECT_FALSE(PayloadCacheFile::read(path("cache.json")).count(json::uuidText(elsewhere.id)));
    // The board that takes over is primed afresh, so its cached weather tile is due at this
    // moment.
    EXPECT_DOUBLE_EQ(secondsUntilDue(weather.id), 0);
    EXPECT_EQ(layoutChanges, 2);

    // The last board stays.
    s.deleteBoard(written.boards[0].id);
    EXPECT_EQ(layoutChanges, 2);
    EXPECT_EQ(s.collection().boards.size(), 1u);
}

TEST_F(StoreEdits, SettingFollowUps)
{
    dispatcher->hold();
    auto& s = standardStore();
    s.start();

    // Save only: the tile keeps running, nothing is announced or loaded.
    s.persistTasks(tasks.id, {TodoItem{QUuid::createUuid(), "Milk", false}});
    EXPECT_EQ(onDisk(), s.collection());
    EXPECT_EQ(layoutChanges, 0);
    EXPECT_TRUE(announced.empty());

    // Reload: the data stays until the new load ends.
    const auto scheduleBefore = s.schedule(news.id);
    s.updateHackerNewsTab(news.id, HackerNewsTab::front); // already in force
    EXPECT_EQ(s.schedule(news.id), scheduleBefore);
    EXPECT_TRUE(announced.empty());
    // Lets the elapsed time differ from the earlier schedule, so that the check below can tell a
    // reset one from one left alone.
    advance(30);
    s.updateHackerNewsTab(news.id, HackerNewsTab::best);
    EXPECT_EQ(s.collection().boards[0].layout.sections[0].widgets[1].config->hackerNews->tab,
              HackerNewsTab::best);
    EXPECT_TRUE(s.payload(news.id));
    EXPECT_EQ(s.schedule(news.id), (DashboardStore::Schedule{elapsed, 0}));
    // Announced once, although the payload stays: the setting is new and the load for it is under
    // way.
    EXPECT_EQ(announced, std::vector<QSet<QUuid>>{{news.id}});
    ASSERT_TRUE(waitFor([&] { return dispatcher->callsFor(news.id) == 1; }));

    // Reset: a new configuration starts the widget over; the load running for the old one
    // is dropped.
    s.startLoad(weather);
    ASSERT_TRUE(waitFor([&] { return dispatcher->callsFor(weather.id) == 1; }));
    WidgetConfig moved;
    moved.place = Place{"Quito", -0.18, -78.47};
    s.updateConfig(weather.id, moved);
    EXPECT_EQ(layoutChanges, 1);
    EXPECT_FALSE(s.payload(weather.id));
    EXPECT_FALSE(s.lastUpdated(weather.id));
    EXPECT_FALSE(PayloadCacheFile::read(path("cache.json")).count(json::uuidText(weather.id)));
    EXPECT_TRUE(s.state(weather.id).isLoading());
    ASSERT_TRUE(waitFor([&] { return dispatcher->callsFor(weather.id) == 2; }));
    const auto before = s.returnedFetches();
    // The oldest held call answers first, which is the one for the old place. Its 99 degrees must
    // not turn up in the store.
    ASSERT_TRUE(dispatcher->release(
        weather.id, [](const WidgetSpec&) -> WidgetPayload { return {weatherAt(99, epoch())}; }));
    ASSERT_TRUE(returned(before));
    EXPECT_FALSE(s.payload(weather.id));
    ASSERT_TRUE(dispatcher->release(weather.id, [](const WidgetSpec& spec) -> WidgetPayload {
        // The answer depends on the spec the dispatcher was given: 25 proves that the second load
        // carried the new place, and -1 would mean the old one.
        return {weatherAt(spec.config->place->name == "Quito" ? 25 : -1, epoch())};
    }));
    ASSERT_TRUE(waitFor([&] { return s.payload(weather.id).has_value(); }));
    EXPECT_EQ(std::get<WeatherSnapshot>(s.payload(weather.id)->value).temp, 25);

    // Settings of another board's widget are never changed.
    const QByteArray dashboard = fileBytes("dashboard.json");
    s.updateConfig(elsewhere.id, moved);
    EXPECT_EQ(fileBytes("dashboard.json"), dashboard);
    EXPECT_TRUE(s.payload(elsewhere.id));
}

TEST_F(StoreEdits, ARebuiltPayloadIsStoredAtOnce)
{
    const auto fortune = widget(WidgetKind::fortuneCookie);
    writeCollection(collection({board("Home", {fortune})}));
    auto deps = dependencies();
    // Set before the store is built. The number is the offset received plus one, which shows the
    // offset that the store passes on.
    deps.fortune = [](qint64 offset, const QDateTime& date) {
        FortuneSnapshot snapshot;
        snapshot.number = offset + 1;
        snapshot.date = date;
        snapshot.updated = date;
        return snapshot;
    };
    store = std::make_unique<DashboardStore>(deps);
    store->onDataChange = [this](const QSet<QUuid>& ids) { announced.push_back(ids); };
    store->updateFortuneCookie(fortune.id, -1);
    // The offset -1 arrives as 59 in a deck of 60, which gives number 60. The saved setting is not
    // wrapped and remains -1, as the file shows below.
    EXPECT_EQ(std::get<FortuneSnapshot>(store->payload(fortune.id)->value).number, 60);
    EXPECT_EQ(store->state(fortune.id), LoadState::loaded(clock));
    EXPECT_DOUBLE_EQ(secondsUntilDue(fortune.id), 900);
    // The payload was built here and not fetched, so it has no update time and leaves no cache
    // entry, though it does count as loaded.
    EXPECT_FALSE(store->lastUpdated(fortune.id));
    EXPECT_TRUE(store->cache().empty());
    EXPECT_EQ(announced, std::vector<QSet<QUuid>>{{fortune.id}});
    EXPECT_EQ(onDisk().boards[0].layout.sections[0].widgets[0].config->fortune->offset, -1);

    // The default source is the fun family's own deck.
    auto& plain = makeStore();
    plain.updateFortuneCookie(fortune.id, 5);
    EXPECT_EQ(plain.collection().boards[0].layout.sections[0].widgets[0].config->fortune->offset,
              5);
    EXPECT_EQ(std::get<FortuneSnapshot>(plain.payload(fortune.id)->value).totalFortunes, 60);
}

TEST_F(StoreEdits, OnboardingPlaceReloadsTheWidgetsThatTookIt)
{
    dispatcher->hold();
    auto& s = standardStore();
    s.start();
    const QSet<QUuid> changed =
        s.applyOnboardingLocation(Place{"Lima", -12.05, -77.04}, true, std::nullopt);
    // The place reaches weather tiles on both boards, unlike an edit to a single widget. The one
    // on the inactive board loses its old data and is loaded at once too.
    EXPECT_EQ(changed, (QSet<QUuid>{weather.id, elsewhere.id}));
    EXPECT_FALSE(s.payload(elsewhere.id));
    EXPECT_TRUE(s.payload(news.id));
    EXPECT_EQ(layoutChanges, 1);
    ASSERT_TRUE(waitFor([&] {
        return dispatcher->callsFor(weather.id) == 1 && dispatcher->callsFor(elsewhere.id) == 1;
    }));
}

TEST_F(StoreEdits, PreviewSamplesPreferLiveData)
{
    auto& s = standardStore();
    // Two weather payloads are at hand, 5 and 9 degrees; the sample is the one from the active
    // board.
    EXPECT_EQ(std::get<WeatherSnapshot>(s.samplePayload(WidgetKind::weather)->payload.value).temp,
              5);
    // Without live data of that kind, or with an unknown template name, the store gives no sample.
    EXPECT_FALSE(s.samplePayload(WidgetKind::moon));
    EXPECT_FALSE(s.sampleTemplatePayload("nothing"));
}
