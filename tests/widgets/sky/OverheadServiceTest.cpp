/*
 * Checks how the overhead service turns a feed of aircraft into a list sorted by distance. The
 * recorded answer covers the path from request to snapshot, and hand-made feeds cover the computed
 * distance and bearing, the limit of twenty and malformed bodies. Odd fields within an aircraft
 * lose a value or drop that aircraft, whereas a body of the wrong shape is a parse error and a
 * failed request keeps the server's message.
 */
#include "widgets/sky/OverheadService.h"

#include "services/ServiceError.h"

#include "SkyTesting.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// The request path carries these coordinates with five decimals, so 59.9139 must be routed as
// 59.91390.
const Place oslo{QStringLiteral("Oslo"), 59.9139, 10.7522};

// Returns a pointer into the given list, or null when no callsign matches; it holds only as long
// as that vector lives unchanged.
const OverheadAircraft* find(const std::vector<OverheadAircraft>& list, const QString& callsign)
{
    for (const auto& a : list) {
        if (a.callsign == callsign)
            return &a;
    }
    return nullptr;
}

QByteArray feed(const QJsonArray& aircraft)
{
    return QJsonDocument(QJsonObject{{"ac", aircraft}}).toJson(QJsonDocument::Compact);
}

} // namespace

TEST(OverheadService, RecordedAnswerKeepsAndDropsAircraftByTheirFields)
{
    SkyTesting::Services s;
    s.server.routeFixture("/v2/point/59.91390/10.75220/50", "sky/overhead-point.json");
    const OverheadSnapshot snapshot =
        OverheadService::fetch(oslo, [] { return SkyTesting::utc(2024, 5, 10); });
    EXPECT_EQ(snapshot.rangeNM, 50);
    EXPECT_EQ(snapshot.placeName, QStringLiteral("Oslo"));
    EXPECT_EQ(snapshot.updated, SkyTesting::utc(2024, 5, 10));

    const auto& list = snapshot.aircraft;
    QStringList order;
    for (const auto& a : list)
        order << a.callsign;
    // Nearest first; on the ground without a height, beyond 57.5 nm and without a latitude:
    // left out.
    EXPECT_EQ(order,
              (QStringList{"RYR4TK", "SAS4401", "NOZ1NA", "4ACA3F", "DLH8AV", "HUGE", "EDGE"}));

    // Read straight from the feed's own figures, so the doubles below can be compared exactly.
    const auto* ryanair = find(list, "RYR4TK");
    ASSERT_TRUE(ryanair);
    EXPECT_EQ(ryanair->altitude, 35000);
    EXPECT_EQ(ryanair->type, QStringLiteral("B738"));
    EXPECT_EQ(ryanair->heading, 92.4);
    EXPECT_EQ(ryanair->verticalRate, -64);
    EXPECT_EQ(ryanair->bearing, 81.3);
    EXPECT_EQ(find(list, "NOZ1NA")->altitude, 12000);        // a number in text
    EXPECT_EQ(find(list, "4ACA3F")->altitude, 150);          // ground, but a geometric height
    EXPECT_EQ(find(list, "4ACA3F")->type, std::nullopt);     // "t" only spaces
    EXPECT_EQ(find(list, "DLH8AV")->altitude, std::nullopt); // text that is no number
    EXPECT_EQ(find(list, "SAS4401")->altitude, 4200);        // geometric height alone
    EXPECT_EQ(find(list, "HUGE")->altitude, std::nullopt);   // 1e300 is dropped
}

TEST(OverheadService, DistanceAndBearingWithoutTheServersFigures)
{
    // One degree of latitude is about 60 nautical miles. From 10 N 20 E, aaaaa1 lies 0.9 degrees
    // north, about 54 nm away, and stays; aaaaa2 lies a full degree north, beyond the 57.5 nm
    // limit, and is dropped. Half a degree of longitude for aaaaa3 is about 30 x cos 10 = 29.5 nm,
    // due east.
    const Place place{QStringLiteral("Here"), 10, 20};
    const auto list = OverheadService::parse(
        feed({QJsonObject{{"hex", "aaaaa1"}, {"lat", 10.9}, {"lon", 20.0}},
              QJsonObject{{"hex", "aaaaa2"}, {"lat", 11.0}, {"lon", 20.0}},
              QJsonObject{{"hex", "aaaaa3"}, {"lat", 10.0}, {"lon", 20.5}},
              QJsonObject{{"hex", "aaaaa4"}, {"lat", 40.0}, {"lon", 20.0}, {"dst", 3.0}}}),
        place);
    ASSERT_EQ(list.size(), 3u);
    // Its position is 30 degrees of latitude away, far out of range, yet the server's figure of
    // 3.0 both keeps it and puts it first.
    EXPECT_EQ(list[0].hex, QStringLiteral("aaaaa4")); // "dst" decides over the position
    EXPECT_EQ(list[1].hex, QStringLiteral("aaaaa3"));
    EXPECT_NEAR(list[1].bearing, 90, 0.1);
    EXPECT_EQ(list[2].hex, QStringLiteral("aaaaa1"));
    EXPECT_NEAR(list[2].distance, 54.0, 0.05);
    EXPECT_NEAR(list[2].bearing, 0, 1e-9);
    EXPECT_EQ(list[2].callsign, QStringLiteral("AAAAA1")); // no "flight": the hex, upper case
}

TEST(OverheadService, KeepsTheNearestTwentyInFeedOrderOnTies)
{
    QJsonArray many;
    // h0 and h1 tie at 3.0, and the rest come nearer as the index grows, from 48 for h2 down to 26
    // for h24. Twenty places hold h0, h1 and then h24 to h7, so h2 to h6 fall away. Sorting has to
    // come before the cut, or the nearest would be lost.
    for (int i = 0; i < 25; ++i)
        many.append(QJsonObject{{"hex", QStringLiteral("h%1").arg(i)},
                                {"lat", 0.0},
                                {"lon", 0.0},
                                {"dst", i < 2 ? 3.0 : 50.0 - i}});
    const auto list = OverheadService::parse(feed(many), Place{});
    ASSERT_EQ(list.size(), 20u);
    EXPECT_EQ(list[0].hex, QStringLiteral("h0"));
    // The tied pair must keep its feed order, which a sort that is not stable would not promise.
    EXPECT_EQ(list[1].hex, QStringLiteral("h1"));
    EXPECT_EQ(list[2].hex, QStringLiteral("h24"));
    for (std::size_t i = 1; i < list.size(); ++i)
        EXPECT_LE(list[i - 1].distance, list[i].distance);
}

TEST(OverheadService, MalformedAnswersAreParseErrors)
{
    // An empty list is a valid answer, meaning a clear sky, and must not be mistaken for a
    // malformed one.
    EXPECT_TRUE(OverheadService::parse(R"({"ac":[]})", Place{}).empty());
    // In turn: a null list, no list, an array at the top, an element that is no object, and an
    // object where the list should be.
    for (const char* body :
         {R"({"ac":null})", R"({"now":1})", R"([1,2])", R"({"ac":[1]})", R"({"ac":{"hex":"a"}})"}) {
        try {
            OverheadService::parse(body, Place{});
            ADD_FAILURE() << body;
        } catch (const ServiceError& e) {
            EXPECT_EQ(e.errorCase(), ServiceError::Case::parse) << body;
        }
    }
}

TEST(OverheadService, ServerErrorsPassThrough)
{
    SkyTesting::Services s;
    s.routeStatus("/v2/point/59.91390/10.75220/50", 502);
    try {
        OverheadService::fetch(oslo);
        ADD_FAILURE();
    } catch (const ServiceError& e) {
        EXPECT_EQ(e.errorDescription(), QStringLiteral("Server returned 502."));
    }
}
