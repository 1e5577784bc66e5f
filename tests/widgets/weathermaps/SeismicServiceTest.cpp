/*
 * Checks how an earthquake feed becomes a snapshot, both through a fetch answered by a fixture
 * server and by handing raw bytes to the parser. In the fetching tests the temporary home, the
 * host settings and the route are set up before the fetch, which then takes its path from the
 * config's feed. Two kinds of trouble are kept apart: a feature that can't be placed or measured
 * is dropped quietly, while a malformed document or an error status throws.
 */
#include "WeatherMapsTesting.h"

#include "model/JsonCoder.h"
#include "services/ServiceError.h"
#include "widgets/weathermaps/SeismicService.h"

using namespace WeatherMapsTesting;

TEST(SeismicService, ReadsTheFeedSkippingUnusableFeaturesAndCountingTheLarger)
{
    FixtureServer server;
    TempHome home;
    pointHostsAt(home, server);
    server.route("/earthquakes/feed/v1.0/summary/4.5_week.geojson",
                 answer(fixture("seismic-feed.json")));
    SeismicConfig config;
    config.feed = SeismicFeed::m45Week;
    // The sort is set to something other than document order on purpose: the snapshot must still
    // list us1, us4, us5, which leaves sorting to whoever shows the events.
    config.sort = SeismicSort::strongest;
    const Place origin{QStringLiteral("Santiago"), -33.45, -70.67};
    const SeismicSnapshot s = SeismicService::fetch(config, origin);

    EXPECT_EQ(s.feed, SeismicFeed::m45Week);
    ASSERT_EQ(s.events.size(), 3u); // null magnitude, two coordinates, no coordinates: skipped
    EXPECT_EQ(s.totalCount, 12);    // the feed's own count is larger
    EXPECT_EQ(s.origin, origin);
    // Document order, whatever the sort.
    EXPECT_EQ(s.events[0].id, QStringLiteral("us1"));
    EXPECT_EQ(s.events[1].id, QStringLiteral("us4"));
    EXPECT_EQ(s.events[2].id, QStringLiteral("us5"));

    const SeismicEvent& chile = s.events[0];
    EXPECT_EQ(chile.place, QStringLiteral("10 km SW of Somewhere, Chile"));
    EXPECT_DOUBLE_EQ(chile.depthKm, 35.2);
    EXPECT_EQ(chile.felt, 3);
    EXPECT_FALSE(chile.tsunami); // 0 is no flag
    EXPECT_EQ(chile.alert, QStringLiteral("green"));
    EXPECT_EQ(chile.magnitudeType, QStringLiteral("mb"));
    EXPECT_EQ(chile.url, QUrl("https://earthquake.usgs.gov/earthquakes/eventpage/us1"));
    EXPECT_DOUBLE_EQ(chile.longitude, -71.5);
    EXPECT_DOUBLE_EQ(chile.latitude, -33.1);

    const SeismicEvent& japan = s.events[1];
    EXPECT_EQ(japan.place, QStringLiteral("Unknown location"));
    EXPECT_EQ(japan.tsunami, true);
    EXPECT_DOUBLE_EQ(japan.depthKm, 0); // above sea level

    EXPECT_EQ(s.events[2].time.toMSecsSinceEpoch(), 500);
    EXPECT_EQ(s.events[2].place, QStringLiteral("Unknown location"));
}

TEST(SeismicService, CountsItsOwnEventsWhenTheMetadataSaysLessAndFailsOnBadDocuments)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const Place origin{QStringLiteral("Home"), 0, 0};
    // The stated count of 1 is below the three usable features, so the total is 3. Together with
    // the fixture, where 12 is stated and three are kept, this pins the total as the larger of the
    // two numbers.
    const QByteArray threeOfOne = R"({"metadata":{"count":1},"features":[
        {"id":"a","properties":{"mag":1,"time":1},"geometry":{"coordinates":[1,2,3]}},
        {"id":"b","properties":{"mag":2,"time":2},"geometry":{"coordinates":[1,2,3]}},
        {"id":"c","properties":{"mag":3,"time":3},"geometry":{"coordinates":[1,2,3]}}]})";
    EXPECT_EQ(SeismicService::parse(threeOfOne, SeismicFeed::m25Day, origin, now).totalCount, 3);
    EXPECT_EQ(
        SeismicService::parse(R"({"features":[]})", SeismicFeed::m25Day, origin, now).totalCount,
        0);

    // Each of these fails the whole document instead of losing one feature. A null magnitude is
    // skipped, yet the text "4" throws, and so does a fractional felt count. The empty geometry
    // doesn't rescue a feature either: a missing id still throws.
    const char* broken[] = {
        R"({"metadata":{"count":3}})",                                       // no features
        R"({"features":[{"properties":{"mag":1,"time":1},"geometry":{}}]})", // no id
        R"({"features":[{"id":"a","properties":{"mag":"4","time":1},"geometry":{}}]})", // mag text
        R"({"features":[{"id":"a","properties":{"mag":4,"time":1,"felt":1.5},"geometry":{}}]})",
        "not json",
    };
    for (const char* body : broken)
        EXPECT_THROW(SeismicService::parse(body, SeismicFeed::m25Day, origin, now),
                     json::DecodeError)
            << body;
    // An HTML error page must read the same to the user as any other text that isn't JSON, so the
    // message is compared as well as the type.
    for (const char* body : {"not json", "<!DOCTYPE html><title>Service Unavailable</title>"}) {
        try {
            SeismicService::parse(body, SeismicFeed::m25Day, origin, now);
            ADD_FAILURE() << "no error for " << body;
        } catch (const json::DecodeError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("The data isn't valid JSON.")) << body;
        }
    }
}

TEST(SeismicService, ABadStatusComesBackAsTheServiceError)
{
    FixtureServer server;
    TempHome home;
    pointHostsAt(home, server);
    server.route("/earthquakes/feed/v1.0/summary/2.5_day.geojson", answer("", 502, "text/plain"));
    try {
        // The default config has to ask for the 2.5_day feed, the one path routed above, for the
        // 502 to be what comes back.
        SeismicService::fetch(SeismicConfig{}, Place{});
        ADD_FAILURE() << "no error";
    } catch (const ServiceError& error) {
        EXPECT_EQ(error.errorDescription(), QStringLiteral("Server returned 502."));
    }
}
