#include "StoreTestSupport.h"

#include <stdexcept>

using namespace storetest;

namespace {

class LoadExecution : public StoreFixture {
protected:
    std::vector<QSet<QUuid>> announced;

    DashboardStore& storeWith(std::vector<WidgetSpec> specs, PayloadCacheFile::Entries cache = {})
    {
        writeCollection(collection({board("Home", std::move(specs))}));
        if (!cache.empty())
            writeFile("cache.json", PayloadCacheFile::encode(cache));
        auto& s = makeStore();
        s.onDataChange = [this](const QSet<QUuid>& ids) { announced.push_back(ids); };
        return s;
    }
    void load(const WidgetSpec& spec, WidgetPayload payload)
    {
        dispatcher->respond = [payload](const WidgetSpec&) { return payload; };
        store->startLoad(spec);
        ASSERT_TRUE(settle());
    }
    template <class T> T payloadOf(const QUuid& id) const
    {
        const auto held = store->payload(id);
        EXPECT_TRUE(held);
        return held ? std::get<T>(held->value) : T{};
    }
};

StockQuote quote(const char* symbol, std::optional<double> candleOpen)
{
    StockQuote q{QString::fromLatin1(symbol), {}, "1", "+1", "+1%", true, {}, {}, {}};
    if (candleOpen) {
        q.candles = std::vector<StockCandle>{StockCandle{epoch(), *candleOpen, 2, 0.5, 1.5}};
        q.session = StockSession{epoch(), epoch().addSecs(qint64(*candleOpen) * 3600)};
    }
    return q;
}

TemperatureMapSnapshot usaMap(std::vector<TemperatureMapCity> cities, double value = 50)
{
    TemperatureMapSnapshot map;
    map.celsius = false;
    map.updated = epoch();
    for (const auto& city : cities)
        map.points.push_back({city.name, city.latitude, city.longitude, value});
    return map;
}

WidgetSpec weatherAtPlace(const Place& place, bool celsius)
{
    WidgetConfig config;
    config.place = place;
    config.usesCelsius = celsius;
    return widget(WidgetKind::weather, config);
}

} // namespace

TEST_F(LoadExecution, AFailureKeepsTheDataAndRecordsTheMessage)
{
    struct Case {
        std::function<WidgetPayload(const WidgetSpec&)> fetch;
        QString message;
    };
    const std::vector<Case> cases{
        {[](const WidgetSpec&) -> WidgetPayload { throw ServiceError::badStatus(503); },
         "Server returned 503."},
        {[](const WidgetSpec&) -> WidgetPayload { throw ServiceError::empty(); },
         "No data available right now."},
        {[](const WidgetSpec&) -> WidgetPayload { throw std::runtime_error("Host unreachable."); },
         "Host unreachable."},
        {[](const WidgetSpec&) -> WidgetPayload { throw 42; }, "No data available right now."},
    };
    const auto spec = widget(WidgetKind::weather);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        auto& s =
            storeWith({spec}, {{json::uuidText(spec.id), {epoch(), {weatherAt(7, epoch())}}}});
        const QByteArray cacheBefore = fileBytes("cache.json");
        advance(60);
        announced.clear();
        dispatcher->respond = c.fetch;
        s.startLoad(spec);
        ASSERT_TRUE(settle());
        EXPECT_EQ(s.state(spec.id), LoadState::failed(c.message));
        EXPECT_EQ(payloadOf<WeatherSnapshot>(spec.id).temp, 7);
        EXPECT_EQ(s.lastUpdated(spec.id), epoch());
        EXPECT_EQ(s.staleSince(spec.id), epoch());
        EXPECT_EQ(fileBytes("cache.json"), cacheBefore);
        EXPECT_EQ(announced, std::vector<QSet<QUuid>>{{spec.id}});
        clock = epoch();
    }
}

// A host that stays down is retried with back-off: only a failure that differs from the last
// one reaches the window, which would otherwise build the tile anew on every retry.
TEST_F(LoadExecution, TheSameFailureAgainIsAnnouncedOnce)
{
    const auto spec = widget(WidgetKind::weather);
    auto& s = storeWith({spec}, {{json::uuidText(spec.id), {epoch(), {weatherAt(7, epoch())}}}});
    QString message = QStringLiteral("Host unreachable.");
    dispatcher->respond = [&message](const WidgetSpec&) -> WidgetPayload {
        throw std::runtime_error(message.toStdString());
    };
    const auto fail = [&] {
        announced.clear();
        s.startLoad(spec);
        EXPECT_TRUE(settle());
        return announced.size();
    };
    EXPECT_EQ(fail(), 1u);
    EXPECT_EQ(fail(), 0u);
    EXPECT_EQ(s.state(spec.id), LoadState::failed(message));
    EXPECT_EQ(s.schedule(spec.id)->failures, 2);
    message = QStringLiteral("Server returned 503.");
    EXPECT_EQ(fail(), 1u);
    EXPECT_EQ(s.state(spec.id), LoadState::failed(message));
    // After a success the next failure is news again.
    load(spec, {weatherAt(8, epoch())});
    EXPECT_EQ(fail(), 1u);
}

TEST_F(LoadExecution, ACancelledLoadLeavesNoTrace)
{
    dispatcher->hold();
    const auto spec = widget(WidgetKind::weather);
    auto& s = storeWith({spec}, {{json::uuidText(spec.id), {epoch(), {weatherAt(7, epoch())}}}});
    s.startLoad(spec);
    ASSERT_TRUE(waitFor([&] { return dispatcher->calls() == 1; }));
    const auto scheduleBefore = s.schedule(spec.id);
    s.cancelLoad(spec.id);
    EXPECT_FALSE(s.isInFlight(spec.id));
    const auto before = s.returnedFetches();
    dispatcher->release(
        spec.id, [](const WidgetSpec&) -> WidgetPayload { return {weatherAt(30, epoch())}; });
    ASSERT_TRUE(returned(before));
    EXPECT_EQ(payloadOf<WeatherSnapshot>(spec.id).temp, 7);
    EXPECT_EQ(s.state(spec.id), LoadState::loaded(epoch()));
    EXPECT_EQ(s.schedule(spec.id), scheduleBefore);
    EXPECT_TRUE(announced.empty());

    // Forgetting a widget takes everything of it away, the cache entry included.
    s.forget(spec.id);
    EXPECT_FALSE(s.payload(spec.id));
    EXPECT_TRUE(s.state(spec.id).isIdle());
    EXPECT_FALSE(s.lastUpdated(spec.id));
    EXPECT_TRUE(s.cache().empty());
}

TEST_F(LoadExecution, StockQuotesWithoutCandlesKeepThePreviousOnes)
{
    const auto spec = widget(WidgetKind::stocks);
    auto& s = storeWith({spec});
    load(spec, {std::vector{quote("AAPL", 1.0), quote("MSFT", 2.0)}});
    load(spec, {std::vector{quote("AAPL", std::nullopt), quote("MSFT", 9.0),
                            quote("TSLA", std::nullopt)}});
    const auto quotes = payloadOf<std::vector<StockQuote>>(spec.id);
    ASSERT_EQ(quotes.size(), 3u);
    EXPECT_EQ(quotes[0].candles->at(0).open, 1.0);
    // The kept candles keep the session they were drawn in.
    EXPECT_EQ(quotes[0].session, (StockSession{epoch(), epoch().addSecs(3600)}));
    EXPECT_EQ(quotes[1].candles->at(0).open, 9.0);
    EXPECT_EQ(quotes[1].session, (StockSession{epoch(), epoch().addSecs(9 * 3600)}));
    EXPECT_FALSE(quotes[2].candles);
    EXPECT_FALSE(quotes[2].session);
    EXPECT_EQ(s.state(spec.id), LoadState::loaded(clock));
}

TEST_F(LoadExecution, AMapAnswerWithoutPointsKeepsThePreviousPointsOnlyWhenNothingChanged)
{
    const auto& usa = TemperatureMapConfig::builtInCities(TemperatureRegion::usa);
    WidgetConfig ownCities;
    ownCities.temperatureMap = TemperatureMapConfig{};
    ownCities.temperatureMap->cities = std::vector{usa[1], usa[0]};

    struct Case {
        const char* name;
        std::optional<WidgetConfig> config;
        std::function<void(TemperatureMapSnapshot&)> change;
        bool kept;
    };
    const std::vector<Case> cases{
        {"unchanged", std::nullopt, [](TemperatureMapSnapshot&) {}, true},
        {"metric", std::nullopt, [](auto& m) { m.metric = TemperatureMetric::low; }, false},
        {"unit", std::nullopt, [](auto& m) { m.celsius = true; }, false},
        {"bounds", std::nullopt,
         [](auto& m) {
             m.bounds = TemperatureMapBounds{1, 2, 3, 4};
         },
         false},
        {"city list", ownCities, [](TemperatureMapSnapshot&) {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto spec = widget(WidgetKind::temperatureMap, c.config);
        storeWith({spec});
        auto previous = usaMap(usa);
        load(spec, {previous});
        auto answer = usaMap({});
        answer.updated = epoch().addSecs(600);
        answer.imageData = QByteArray("png");
        answer.backgroundPoints = previous.points;
        c.change(answer);
        load(spec, {answer});
        const auto map = payloadOf<TemperatureMapSnapshot>(spec.id);
        EXPECT_EQ(map.points.size(), c.kept ? usa.size() : 0u);
        EXPECT_EQ(map.updated, answer.updated);
        EXPECT_EQ(map.imageData, answer.imageData);
        EXPECT_EQ(bool(map.backgroundPoints), !c.kept);
    }
}

TEST_F(LoadExecution, WeatherReadingsReplaceNearbyMapCities)
{
    const auto& usa = TemperatureMapConfig::builtInCities(TemperatureRegion::usa);
    const TemperatureMapCity& city = usa[0];
    const Place near{"Near", city.latitude + 0.02, city.longitude - 0.02};
    const Place far{"Far", city.latitude + 0.04, city.longitude};
    const auto map = widget(WidgetKind::temperatureMap);
    const auto nearWeather = weatherAtPlace(near, true);
    const auto farWeather = weatherAtPlace(far, true);
    auto& s = storeWith({map, nearWeather, farWeather},
                        {{json::uuidText(map.id), {epoch().addSecs(-60), {usaMap(usa)}}}});
    EXPECT_EQ(payloadOf<TemperatureMapSnapshot>(map.id).points[0].value, 50);
    announced.clear();

    // 20 °C high on a Fahrenheit map: 68.
    advance(10);
    load(nearWeather, {weatherAt(17, clock)});
    // Loading (the widget had no data yet), then the reading with the map, in one call.
    EXPECT_EQ(announced, (std::vector<QSet<QUuid>>{{nearWeather.id}, {nearWeather.id, map.id}}));
    auto patched = payloadOf<TemperatureMapSnapshot>(map.id);
    EXPECT_DOUBLE_EQ(patched.points[0].value, 68);
    EXPECT_EQ(patched.points[1].value, 50);
    const QString key = json::uuidText(map.id);
    EXPECT_EQ(s.cache().at(key).savedAt, epoch().addSecs(-60)); // the map keeps its age
    EXPECT_DOUBLE_EQ(std::get<TemperatureMapSnapshot>(
                         PayloadCacheFile::read(path("cache.json")).at(key).payload.value)
                         .points[0]
                         .value,
                     68);

    // A reading too far away, or one that changes nothing, touches no map.
    announced.clear();
    load(farWeather, {weatherAt(40, clock)});
    load(nearWeather, {weatherAt(17, clock)});
    EXPECT_EQ(announced,
              (std::vector<QSet<QUuid>>{{farWeather.id}, {farWeather.id}, {nearWeather.id}}));

    // The header's reading counts last: at an equal time the widget's wins, a later one wins.
    announced.clear();
    s.setHeaderWeather(DashboardStore::WeatherObservation{near, weatherAt(-20, clock), true});
    EXPECT_TRUE(s.patchTemperatureMaps(true).isEmpty());
    EXPECT_TRUE(announced.empty());
    s.setHeaderWeather(
        DashboardStore::WeatherObservation{near, weatherAt(80, clock.addSecs(1)), false});
    EXPECT_EQ(s.patchTemperatureMaps(true), QSet<QUuid>{map.id});
    EXPECT_EQ(announced, std::vector<QSet<QUuid>>{{map.id}});
    EXPECT_DOUBLE_EQ(payloadOf<TemperatureMapSnapshot>(map.id).points[0].value, 83);
    EXPECT_EQ(s.lastUpdated(map.id), epoch().addSecs(-60));

    // A fresh map answer takes the readings at once, in its own unit.
    auto celsiusMap = usaMap(usa, 0);
    celsiusMap.celsius = true;
    s.setHeaderWeather(std::nullopt);
    load(map, {celsiusMap});
    EXPECT_DOUBLE_EQ(payloadOf<TemperatureMapSnapshot>(map.id).points[0].value, 20);
}

// A fleet server's snapshot that reports its failure is a failed load: the last good figures
// stay on screen and in the cache with their own time, marked stale with the failure's text,
// so that neither an outage's zeros nor a fresh time stand in for them. Without figures to
// keep, the failure itself is shown, and it brings no time of its own.
TEST_F(LoadExecution, AFleetErrorSnapshotIsAFailedLoad)
{
    BrenitSnapshot good;
    good.blockedIPs = 42;
    good.updated = epoch();
    BrenitSnapshot failed;
    failed.updated = epoch().addSecs(60);
    failed.error = QStringLiteral("Brenit host not configured");

    const auto spec = widget(WidgetKind::brenit);
    auto& s = storeWith({spec});
    load(spec, WidgetPayload{failed});
    EXPECT_EQ(payloadOf<BrenitSnapshot>(spec.id).error, failed.error);
    EXPECT_FALSE(s.lastUpdated(spec.id));
    EXPECT_FALSE(s.staleSince(spec.id));
    ASSERT_TRUE(s.state(spec.id).failedState());
    EXPECT_EQ(s.state(spec.id).failedState()->message, *failed.error);

    load(spec, WidgetPayload{good});
    const QByteArray cached = fileBytes("cache.json");
    ASSERT_FALSE(cached.isEmpty());

    advance(60);
    load(spec, WidgetPayload{failed});
    EXPECT_EQ(payloadOf<BrenitSnapshot>(spec.id).blockedIPs, 42);
    EXPECT_FALSE(payloadOf<BrenitSnapshot>(spec.id).error);
    EXPECT_EQ(s.lastUpdated(spec.id), epoch());
    EXPECT_EQ(s.staleSince(spec.id), epoch());
    ASSERT_TRUE(s.state(spec.id).failedState());
    EXPECT_EQ(s.state(spec.id).failedState()->message, *failed.error);
    EXPECT_EQ(fileBytes("cache.json"), cached);

    // An empty error text is no failure: that snapshot is shown and cached.
    BrenitSnapshot quiet = good;
    quiet.blockedIPs = 7;
    quiet.error = QString();
    load(spec, WidgetPayload{quiet});
    EXPECT_EQ(payloadOf<BrenitSnapshot>(spec.id).blockedIPs, 7);
    EXPECT_FALSE(s.staleSince(spec.id));
    EXPECT_EQ(
        std::get<BrenitSnapshot>(
            PayloadCacheFile::read(path("cache.json")).at(json::uuidText(spec.id)).payload.value)
            .blockedIPs,
        7);
}

// Before the first painting the local widgets get their data at once, all together and on
// this thread, so that their tiles start with content; network kinds and widgets that hold
// data already wait for the scheduler.
TEST_F(LoadExecution, LocalWidgetsAreComputedBeforeTheFirstPaint)
{
    std::vector<WidgetSpec> local;
    for (WidgetKind kind :
         {WidgetKind::system, WidgetKind::moon, WidgetKind::calendar, WidgetKind::nowPlaying,
          WidgetKind::tarot, WidgetKind::wordOfDay, WidgetKind::fortuneCookie})
        local.push_back(widget(kind));
    const WidgetSpec network = widget(WidgetKind::news);
    const WidgetSpec cachedWeather = widget(WidgetKind::weather);
    const WidgetSpec clock = widget(WidgetKind::clock);
    std::vector<WidgetSpec> all = local;
    all.insert(all.end(), {network, cachedWeather, clock});
    auto& s =
        storeWith(all, {{json::uuidText(cachedWeather.id), {epoch(), {weatherAt(5, epoch())}}}});
    dispatcher->respond = [](const WidgetSpec&) { return WidgetPayload{MoonSnapshot{}}; };

    s.computeLocalPayloads(std::chrono::seconds(5));
    for (const WidgetSpec& spec : local) {
        EXPECT_TRUE(s.payload(spec.id)) << spec.kind.rawValue().toStdString();
        EXPECT_TRUE(s.state(spec.id).loadedState()) << spec.kind.rawValue().toStdString();
        EXPECT_GT(secondsUntilDue(spec.id), 0) << spec.kind.rawValue().toStdString();
    }
    EXPECT_EQ(s.inFlightCount(), 0);
    EXPECT_EQ(dispatcher->calls(), int(local.size()));
    for (const WidgetSpec& spec : {network, cachedWeather, clock})
        EXPECT_EQ(dispatcher->callsFor(spec.id), 0);
    // No loading state in between: the tiles go from nothing straight to their data.
    ASSERT_EQ(announced.size(), local.size());

    // Data already there is not computed again.
    s.computeLocalPayloads(std::chrono::seconds(5));
    EXPECT_EQ(dispatcher->calls(), int(local.size()));
}

// A local load that takes longer than the budget does not hold the window: it ends later,
// once, the way a scheduled load does.
TEST_F(LoadExecution, ALocalWidgetSlowerThanTheBudgetArrivesLaterOnce)
{
    const WidgetSpec moon = widget(WidgetKind::moon);
    const WidgetSpec player = widget(WidgetKind::nowPlaying);
    auto& s = storeWith({moon, player});
    dispatcher->respond = [](const WidgetSpec&) { return WidgetPayload{MoonSnapshot{}}; };
    dispatcher->hold();
    s.computeLocalPayloads(std::chrono::milliseconds(0));
    ASSERT_TRUE(waitFor([&] { return dispatcher->calls() == 2; }));
    EXPECT_TRUE(s.isInFlight(player.id));
    EXPECT_FALSE(s.payload(player.id));
    // A scheduled tick does not start the widget a second time meanwhile.
    s.setVisible({moon.id, player.id});
    s.start();
    QCoreApplication::processEvents();

    const quint64 before = s.returnedFetches();
    dispatcher->releaseAll();
    ASSERT_TRUE(returned(before, 2));
    for (const WidgetSpec& spec : {moon, player}) {
        EXPECT_TRUE(s.payload(spec.id));
        EXPECT_EQ(dispatcher->callsFor(spec.id), 1);
    }
    EXPECT_EQ(s.inFlightCount(), 0);
    EXPECT_EQ(s.returnedFetches(), before + 2);
}

// The local work may begin while the window is made: the wait before the first board takes
// in that work, and nothing is computed twice however often it is asked for.
TEST_F(LoadExecution, LocalWorkBegunEarlyIsTakenInNotStartedAgain)
{
    const WidgetSpec moon = widget(WidgetKind::moon);
    const WidgetSpec player = widget(WidgetKind::nowPlaying);
    auto& s = storeWith({moon, player});
    dispatcher->respond = [](const WidgetSpec&) { return WidgetPayload{MoonSnapshot{}}; };
    dispatcher->hold();
    s.startLocalPayloads();
    ASSERT_TRUE(waitFor([&] { return dispatcher->calls() == 2; }));
    s.startLocalPayloads();
    QCoreApplication::processEvents();
    // Nothing is announced before the wait: the tiles go from nothing straight to their data.
    EXPECT_TRUE(announced.empty());
    EXPECT_TRUE(s.isInFlight(moon.id));

    dispatcher->releaseAll();
    s.computeLocalPayloads(std::chrono::seconds(5));
    for (const WidgetSpec& spec : {moon, player}) {
        EXPECT_TRUE(s.payload(spec.id)) << spec.kind.rawValue().toStdString();
        EXPECT_EQ(dispatcher->callsFor(spec.id), 1) << spec.kind.rawValue().toStdString();
    }
    EXPECT_EQ(s.inFlightCount(), 0);
    ASSERT_EQ(announced.size(), 2u);
    s.computeLocalPayloads(std::chrono::seconds(5));
    EXPECT_EQ(dispatcher->calls(), 2);
}
