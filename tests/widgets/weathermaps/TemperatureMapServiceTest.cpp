/*
 * Checks how temperature map data is requested, cached and decoded, against a local server that
 * plays both providers: heat pictures under /geomet and city samples under /v1/forecast. A
 * fetching test builds a MapServer, routes the forecast answer it needs, calls fetch(), then
 * checks the snapshot and the requests the server recorded. The service keeps static state between
 * calls, so these tests rely on the cache resets at both ends of MapServer's life. A snapshot
 * needs its picture but not its cities: without a picture fetch() throws, without samples it
 * returns no points or earlier ones.
 */
#include "WeatherMapsTesting.h"

#include "services/ServiceError.h"
#include "widgets/weathermaps/TemperatureMapService.h"

#include <QUrlQuery>

using namespace WeatherMapsTesting;

namespace {

struct MapServer {
    FixtureServer server;
    TempHome home;
    // The cache is emptied before the first fetch, so values kept by an earlier test cannot stand
    // in for a request this one expects to see. The heat picture is routed here because fetch()
    // fails without one; the forecast route is left to each test.
    MapServer()
    {
        pointHostsAt(home, server);
        TemperatureMapService::resetCacheForTesting();
        QImage heat(40, 20, QImage::Format_ARGB32);
        heat.fill(QColor(250, 120, 30));
        server.route("/geomet", answer(png(heat), 200, "image/png"));
    }
    // Resets again on the way out, because the cache is static and would otherwise carry this
    // test's cities into whichever test runs next.
    ~MapServer() { TemperatureMapService::resetCacheForTesting(); }
};

TemperatureMapCity city(const char* name, double lat, double lon)
{
    TemperatureMapCity c;
    c.name = QString::fromUtf8(name);
    c.latitude = lat;
    c.longitude = lon;
    return c;
}

} // namespace

TEST(TemperatureMapService, AsksTheWmsForTheRegionAndLayerOfTheMetric)
{
    MapServer s;
    // An empty list is a valid answer without samples, so this test sees the heat map request
    // alone and a snapshot without points.
    s.server.route("/v1/forecast", answer("[]"));
    const TemperatureMapSnapshot snapshot = TemperatureMapService::fetch(
        TemperatureRegion::usa, TemperatureMetric::current, true, std::nullopt);
    const auto requests = s.server.requests("/geomet");
    // Fatal on purpose: the next line indexes the list, which would be out of range if no request
    // had arrived.
    ASSERT_EQ(requests.size(), 1u);
    const auto& r = requests[0];
    EXPECT_EQ(r.param("LAYERS"), "RDPS_10km_AirTemp_2m");
    // The height follows from the box at a fixed width of 1200: 40 degrees of latitude over 62 of
    // longitude gives 1200 * 40 / 62 = 774.19, so 774.
    EXPECT_EQ(r.param("HEIGHT"), "774");
    EXPECT_EQ(r.param("WIDTH"), "1200");
    // Latitude comes before longitude in each corner, the axis order WMS 1.3.0 uses for EPSG:4326.
    // Swapping them would ask for another part of the world.
    EXPECT_EQ(r.param("BBOX"), "16.0,-127.0,56.0,-65.0");
    EXPECT_EQ(r.param("STYLES"), "Temperature_-25to45C_Dis");
    EXPECT_EQ(r.param("CRS"), "EPSG:4326");
    EXPECT_EQ(snapshot.areaTitle, QStringLiteral("USA"));
    EXPECT_EQ(snapshot.bounds, TemperatureMapService::defaultBounds(TemperatureRegion::usa));
    EXPECT_TRUE(snapshot.points.empty());
    ASSERT_TRUE(snapshot.imageData);
    // The snapshot holds the encoded PNG bytes, not a decoded image. The hex escape ends at the P,
    // which is no hex digit, so the literal starts with the single byte 0x89.
    EXPECT_TRUE(snapshot.imageData->startsWith("\x89PNG"));

    struct Case {
        TemperatureRegion region;
        TemperatureMetric metric;
        const char* layer;
        const char* height;
    };
    // heatmapUrl() is given a box and no region, so the layer has to follow from the metric and
    // the bounds. The USA box gets the RDPS layer for current values above but a GDPS layer for
    // lows here.
    const Case cases[] = {
        {TemperatureRegion::europe, TemperatureMetric::current, "GDPS_15km_AirTemp_2m", "750"},
        {TemperatureRegion::africa, TemperatureMetric::high, "GDPS_15km_AirTemp-Max_2m", "793"},
        {TemperatureRegion::usa, TemperatureMetric::low, "GDPS_15km_AirTemp-Min_2m", "774"},
    };
    for (const Case& c : cases) {
        const QUrlQuery query(TemperatureMapService::heatmapUrl(
            c.metric, TemperatureMapService::defaultBounds(c.region)));
        EXPECT_EQ(query.queryItemValue("LAYERS").toStdString(), c.layer);
        EXPECT_EQ(query.queryItemValue("HEIGHT").toStdString(), c.height);
    }
}

TEST(TemperatureMapService, FitsABoxAroundCitiesOutsideTheRegion)
{
    const auto zero =
        TemperatureMapService::bounds(TemperatureRegion::usa, {city("Null Island", 0, 0)});
    // The order is minimum and maximum latitude, then minimum and maximum longitude. A lone city
    // has no extent of its own, so the box gets a least size of 18 by 26 degrees around it;
    // coordinates of 0, 0 count as a real place. The height is then 1200 * 18 / 26 = 830.77,
    // rounded to 831.
    EXPECT_EQ(zero, (TemperatureMapBounds{-9, 9, -13, 13}));
    EXPECT_EQ(QUrlQuery(TemperatureMapService::heatmapUrl(TemperatureMetric::high, zero))
                  .queryItemValue("HEIGHT"),
              QStringLiteral("831"));
    // Inside the region: the region's own box.
    EXPECT_EQ(
        TemperatureMapService::bounds(TemperatureRegion::europe, {city("London", 51.5074, -0.1278),
                                                                  city("Paris", 48.8566, 2.3522)}),
        TemperatureMapService::defaultBounds(TemperatureRegion::europe));
    // Across the world: pinned to 180 and moved west by the overflow.
    const auto wide = TemperatureMapService::fittingBounds(
        {city("Reykjavik", 64.1466, -21.9426), city("Wellington", -41.2865, 174.7762)});
    // The cities span 196.7188 degrees and the margin is 12 percent of that, 23.606. The east edge
    // would land on 198.382, so it is pinned to 180 and the 18.382 left over moves the west edge
    // from -45.549 to -63.931, which keeps the width.
    EXPECT_EQ(wide.maxLon, 180);
    EXPECT_NEAR(wide.minLon,
                -21.9426 - 0.12 * (174.7762 + 21.9426) -
                    (174.7762 + 0.12 * (174.7762 + 21.9426) - 180),
                1e-9);
    // No cities leave nothing to fit, and the USA box is the fallback.
    EXPECT_EQ(TemperatureMapService::fittingBounds({}),
              TemperatureMapService::defaultBounds(TemperatureRegion::usa));
}

TEST(TemperatureMapService, ASingleCityAnswerObjectIsOnePoint)
{
    MapServer s;
    // For one place the forecast answer is a bare object instead of a list, and it has to be read
    // as a list of one.
    s.server.route("/v1/forecast", answer(fixture("samples-single.json")));
    const TemperatureMapSnapshot snapshot =
        TemperatureMapService::fetch(TemperatureRegion::africa, TemperatureMetric::current, true,
                                     std::vector<TemperatureMapCity>{city("Null Island", 0, 0)});
    ASSERT_EQ(snapshot.points.size(), 1u);
    EXPECT_EQ(snapshot.points[0].name, QStringLiteral("Null Island"));
    EXPECT_DOUBLE_EQ(snapshot.points[0].value, 27.25);
    EXPECT_EQ(snapshot.areaTitle, QStringLiteral("Africa")); // 0, 0 lies in Africa's box
}

TEST(TemperatureMapService, ReadsTheMetricsValuesAndReusesOldOnesWithTheirAge)
{
    MapServer s;
    const std::vector<TemperatureMapCity> cities{city("New York", 40.7128, -74.006),
                                                 city("Miami", 25.7617, -80.1918),
                                                 city("Seattle", 47.6062, -122.3321)};
    s.server.route("/v1/forecast", answer(fixture("samples-two.json")));
    const auto high = TemperatureMapService::fetch(TemperatureRegion::usa, TemperatureMetric::high,
                                                   false, cities);
    ASSERT_EQ(high.points.size(), 1u); // Miami's high is null, Seattle has no answer
    EXPECT_EQ(high.points[0].name, QStringLiteral("New York"));
    const auto request = s.server.requests("/v1/forecast").front();
    // The coordinates go out in the order of the cities, and the answers are matched back by
    // position. That is how a short answer leaves out Seattle, the last city.
    EXPECT_EQ(request.param("latitude"), "40.7128,25.7617,47.6062");
    EXPECT_EQ(request.param("temperature_unit"), "fahrenheit");
    EXPECT_EQ(request.param("forecast_days"), "1");

    const auto low =
        TemperatureMapService::fetch(TemperatureRegion::usa, TemperatureMetric::low, false, cities);
    // New York and Miami: the null that dropped Miami concerns its high only, and a missing value
    // removes a city for that metric alone.
    EXPECT_EQ(low.points.size(), 2u);
    EXPECT_EQ(s.server.requests("/v1/forecast").size(), 1u); // the same address: from the cache

    // A first request that fails: no points, and still a snapshot.
    s.server.route("/v1/forecast", answer("{}", 500));
    // Celsius makes this a different request from the Fahrenheit ones above, so their cached
    // answer does not serve it and the 500 is really met. The heat picture still arrives, which is
    // enough for a snapshot.
    const auto none = TemperatureMapService::fetch(TemperatureRegion::usa,
                                                   TemperatureMetric::current, true, cities);
    EXPECT_TRUE(none.points.empty());
    EXPECT_TRUE(none.imageData);
}

TEST(TemperatureMapService, StaleCityValuesCarryTheirFetchTime)
{
    MapServer s;
    const std::vector<TemperatureMapCity> cities{city("Lagos", 6.5244, 3.3792)};
    s.server.route("/v1/forecast", answer(fixture("samples-single.json")));
    const auto good = TemperatureMapService::fetch(TemperatureRegion::africa,
                                                   TemperatureMetric::high, true, cities);
    ASSERT_EQ(good.points.size(), 1u);
    // The shared Open-Meteo cache would answer the same address again; a different port of a
    // dead server stands for the provider failing.
    FixtureServer dead;
    // Only the forecast host changes. The WMS host stays on the working server, since a failing
    // heat map would make fetch() throw before stale values could be seen.
    s.home.setHosts(
        QJsonObject{{"geoMetWms", s.server.baseUrl()}, {"openMeteoForecast", dead.baseUrl()}});
    dead.route("/v1/forecast", answer("", 503, "text/plain"));
    const auto stale = TemperatureMapService::fetch(TemperatureRegion::africa,
                                                    TemperatureMetric::high, true, cities);
    EXPECT_EQ(stale.points, good.points);
    EXPECT_EQ(stale.updated, good.updated); // their age, not now
}

TEST(TemperatureMapService, AHeatMapThatIsNoPictureFailsTheFetch)
{
    MapServer s;
    // The status is 200, so the failure can only be noticed from the body or its type, not from
    // the HTTP code.
    s.server.route("/geomet", answer("<ServiceExceptionReport/>", 200, "text/xml"));
    s.server.route("/v1/forecast", answer("[]"));
    try {
        TemperatureMapService::fetch(TemperatureRegion::europe, TemperatureMetric::high, true,
                                     std::nullopt);
        // Reached only if fetch() returns normally; without it the test would pass when no error
        // is thrown.
        ADD_FAILURE() << "no error";
    } catch (const ServiceError& error) {
        EXPECT_EQ(error.errorDescription(), QStringLiteral("Couldn't read the response."));
    }
}

TEST(TemperatureMapService, TheCatalogHoldsTheCitiesSortedByName)
{
    const auto& catalog = TemperatureMapService::catalog();
    ASSERT_EQ(catalog.size(), 139u);
    EXPECT_EQ(catalog.front().name, QStringLiteral("Abidjan"));
    EXPECT_EQ(catalog.back().name, QStringLiteral("Zurich"));
    // Starts at 1 to compare each city with the one before it. Both names are lowered first, so
    // case does not affect the order, and equal neighbours are allowed.
    for (std::size_t i = 1; i < catalog.size(); ++i)
        EXPECT_LE(
            QString::localeAwareCompare(catalog[i - 1].name.toLower(), catalog[i].name.toLower()),
            0)
            << catalog[i].name.toStdString();
    const auto named = [&](const char* name) {
        return std::count_if(catalog.begin(), catalog.end(), [&](const TemperatureMapCity& c) {
            return c.name == QString::fromUtf8(name);
        });
    };
    // A count of exactly 1 rules out duplicates as well as gaps, and the accented name also shows
    // that the catalog's text is decoded as UTF-8.
    EXPECT_EQ(named("São Paulo"), 1);
    EXPECT_EQ(named("Chicago"), 1);
}

// An answer of absurd length (long daily lists, answers for more places than were asked for)
// is read only as far as the cities and the first day: the points come out as from the answer
// of the cities asked for, and what is decoded stays small.
TEST(TemperatureMapService, AHugeAnswerReadsLikeTheCitiesAskedFor)
{
    const std::vector<TemperatureMapCity> cities{city("Lagos", 6.5244, 3.3792),
                                                 city("Cairo", 30.0444, 31.2357),
                                                 city("Nairobi", -1.2921, 36.8219)};
    // Only the first three answers get the long daily lists; the rest have one day each. The
    // values change from day to day (highs for Lagos run 30.5, 31.5, 32.5), so reading a day other
    // than the first would show. Cairo, answer 1, has null as its first low.
    const auto body = [](int days, int answers) {
        QJsonArray list;
        for (int a = 0; a < answers; ++a) {
            QJsonArray highs, lows;
            for (int d = 0; d < (a < 3 ? days : 1); ++d) {
                highs.append(30.5 + a + d % 3);
                lows.append(a == 1 && d == 0 ? QJsonValue() : QJsonValue(18.25 + a - d % 4));
            }
            list.append(QJsonObject{{"current", QJsonObject{{"temperature_2m", 24.75 + a}}},
                                    {"daily", QJsonObject{{"temperature_2m_max", highs},
                                                          {"temperature_2m_min", lows}}}});
        }
        return QJsonDocument(list).toJson(QJsonDocument::Compact);
    };
    const QByteArray shortAnswer = body(1, 3);
    const QByteArray hugeAnswer = body(100'000, 100'000);
    // Makes sure the generated answer is large enough for the size limit at the end to mean
    // something.
    ASSERT_GT(hugeAnswer.size(), 10'000'000);

    using Points = std::vector<std::pair<QString, double>>;
    const auto points = [&](const QByteArray& answer, TemperatureMetric metric) {
        const auto parsed = TemperatureMapService::parseSamples(answer, cities, metric);
        Points read;
        for (const TemperatureMapPoint& p : parsed.value())
            read.emplace_back(p.name, p.value);
        return read;
    };
    const struct {
        TemperatureMetric metric;
        Points expected;
    } cases[] = {
        {TemperatureMetric::current, {{"Lagos", 24.75}, {"Cairo", 25.75}, {"Nairobi", 26.75}}},
        {TemperatureMetric::high, {{"Lagos", 30.5}, {"Cairo", 31.5}, {"Nairobi", 32.5}}},
        {TemperatureMetric::low, {{"Lagos", 18.25}, {"Nairobi", 20.25}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.metric));
        EXPECT_EQ(points(shortAnswer, c.metric), c.expected);
        EXPECT_EQ(points(hugeAnswer, c.metric), c.expected);
    }
    // The part handed on for decoding stays under 16 KiB, although the answer it is cut from
    // exceeds ten million bytes.
    EXPECT_LT(TemperatureMapService::readPart(hugeAnswer).size(), 16 * 1024);
}
