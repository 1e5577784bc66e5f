#include "widgets/sky/AuroraService.h"

#include "model/JsonCoder.h"
#include "services/ServiceError.h"

#include "SkyTesting.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

const std::string kpPath = "/json/planetary_k_index_1m.json";
const std::string windPath = "/json/rtsw/rtsw_wind_1m.json";
const std::string gridPath = "/json/ovation_aurora_latest.json";

struct Aurora : SkyTesting::Services {
    Aurora()
    {
        server.routeFixture(kpPath, "sky/planetary-k-index.json");
        server.routeFixture(windPath, "sky/rtsw-wind.json");
        server.routeFixture(gridPath, "sky/ovation-grid.json");
        server.routeFixture("/v1/forecast", "sky/cloud-cover.json");
    }
};

// A place of its own for every fetch, so that no cloud answer comes from the cache.
Place freshPlace(double latitude = 60, double longitude = 10.2)
{
    static int count = 0;
    ++count;
    return Place{QStringLiteral("Oslo"), latitude, longitude + count / 100000.0};
}

} // namespace

TEST(AuroraService, CombinesTheFourSources)
{
    Aurora a;
    const Place place = freshPlace();
    const AuroraSnapshot s =
        AuroraService::fetch(place, [] { return SkyTesting::utc(2024, 5, 10); });
    EXPECT_EQ(s.kp, 4.33);         // the last entry with a value, estimated when the index is null
    EXPECT_EQ(s.windSpeed, 451.5); // the inactive and the incomplete entries are passed over
    EXPECT_EQ(s.density, 3.2);
    EXPECT_EQ(s.probability, 13); // 12.5 at the nearest point
    EXPECT_EQ(s.cloudCover, 40);
    EXPECT_EQ(s.lookDirection, QStringLiteral("north"));
    EXPECT_EQ(s.updated, SkyTesting::utc(2024, 5, 10));

    const auto clouds = a.server.requests("/v1/forecast");
    ASSERT_EQ(clouds.size(), 1u);
    EXPECT_EQ(clouds[0].target.substr(0, 34), "/v1/forecast?latitude=60.0&longitu");
    EXPECT_NE(clouds[0].target.find("&current=cloud_cover&timezone=auto"), std::string::npos);
}

TEST(AuroraService, GridValuesAreRoundedAndClamped)
{
    const Place place{QString(), 60, 10};
    struct Case {
        double value;
        qint64 expected;
    } cases[] = {{12.5, 13}, {-3, 0}, {250, 100}, {1e300, 100}, {12.49, 12}};
    for (const Case& c : cases)
        EXPECT_EQ(AuroraService::probability(place, {{10, 60, c.value}, {200, 20, 99}}), c.expected)
            << c.value;
    // Across the date line: -0.3 is 0.3 from the row at 0 and 0.7 from the row at 359; the
    // earlier of two rows at the same distance wins; short rows are skipped.
    const Place west{QString(), 50, -0.3};
    EXPECT_EQ(AuroraService::probability(west, {{359, 50, 7}, {0, 50, 9}}), 9);
    EXPECT_EQ(AuroraService::probability(west, {{0, 51, 5}, {0, 49, 6}, {0, 50}}), 5);
    EXPECT_EQ(AuroraService::probability(west, {}), 0);
}

TEST(AuroraService, ReadingsOfTheIndexAndTheWind)
{
    EXPECT_EQ(AuroraService::latestKp(R"([{"time_tag":"a","kp_index":5,"estimated_kp":5.33}])"), 5);
    EXPECT_EQ(AuroraService::latestKp(
                  R"([{"time_tag":"a","kp_index":2},{"time_tag":"b"},{"time_tag":"c"}])"),
              2);
    EXPECT_EQ(AuroraService::latestKp("[]"), 0);
    EXPECT_THROW(AuroraService::latestKp(R"([{"kp_index":2}])"), json::DecodeError);
    EXPECT_THROW(AuroraService::latestKp(R"([{"time_tag":"a","kp_index":"2"}])"),
                 json::DecodeError);

    const auto wind = AuroraService::latestWind(
        R"([{"time_tag":"a","proton_speed":400,"proton_density":2},{"time_tag":"b","proton_speed":500,"proton_density":4,"active":false}])");
    EXPECT_EQ(wind.speed, 400);
    EXPECT_EQ(wind.density, 2);
    EXPECT_EQ(AuroraService::latestWind("[]").speed, 0);
}

TEST(AuroraService, TheCloudCoverIsOptionalAndTheSpaceWeatherIsNot)
{
    {
        Aurora a;
        a.routeStatus("/v1/forecast", 500);
        EXPECT_EQ(AuroraService::fetch(freshPlace(-0.01)).cloudCover, 0);
        EXPECT_EQ(AuroraService::fetch(freshPlace(-0.01)).lookDirection, QStringLiteral("south"));
    }
    {
        Aurora a;
        a.server.route("/v1/forecast", SkyTesting::reply(R"({"current":{"time":"x"}})"));
        EXPECT_EQ(AuroraService::fetch(freshPlace()).cloudCover, 0);
    }
    {
        Aurora a;
        a.routeStatus(kpPath, 503);
        a.routeStatus(gridPath, 404);
        try {
            AuroraService::fetch(freshPlace());
            ADD_FAILURE();
        } catch (const ServiceError& e) {
            EXPECT_EQ(e.errorDescription(), QStringLiteral("Server returned 503."));
        }
    }
    {
        Aurora a;
        a.server.route(gridPath, SkyTesting::reply(R"({"type":"MultiPoint"})"));
        EXPECT_THROW(AuroraService::fetch(freshPlace()), json::DecodeError);
    }
}

// Answers of absurd length are read only as far as what the tile uses: the cloud cover of an
// answer with endless hourly lists is its current value, a grid longer than any real one
// gives the value its first rows give, and the index and the wind their last entries.
TEST(AuroraService, HugeAnswersReadLikeShortOnes)
{
    QJsonArray hours, covers;
    for (int h = 0; h < 300'000; ++h) {
        hours.append(QStringLiteral("2024-05-10T%1:00").arg(h % 24, 2, 10, QLatin1Char('0')));
        covers.append(h % 101);
    }
    const QJsonObject current{{"time", "2024-05-10T12:00"}, {"cloud_cover", 40}};
    const auto cloudAnswer = [&](bool withHours) {
        QJsonObject answer{{"current", current}};
        if (withHours)
            answer.insert("hourly", QJsonObject{{"time", hours}, {"cloud_cover", covers}});
        return QJsonDocument(answer).toJson(QJsonDocument::Compact);
    };
    EXPECT_EQ(AuroraService::cloudCover(cloudAnswer(false)), 40);
    EXPECT_EQ(AuroraService::cloudCover(cloudAnswer(true)), 40);

    // The place's nearest row lies past the rows a real grid has: it is never looked at.
    const Place place{QString(), 60, 10};
    const auto grid = [](std::size_t rows) {
        QByteArray text = R"({"Observation Time":"2024-05-10T12:00:00Z","coordinates":[)";
        for (std::size_t i = 0; i < rows; ++i) {
            const bool nearest = i == AuroraService::maxGridRows + 5;
            text += (i ? "," : "") + QByteArray(nearest ? "[10,60,77]" : "[200,-20,3]");
        }
        return text + "]}";
    };
    EXPECT_EQ(AuroraService::gridProbability(place, grid(AuroraService::maxGridRows)), 3);
    EXPECT_EQ(AuroraService::gridProbability(place, grid(400'000)), 3);

    // The index and the wind come from the newest entries, at the end of lists of any length;
    // an older entry that would not decode is not read.
    const auto minutes = [](int count, const QByteArray& entry) {
        QByteArray text = R"([{"time_tag":"old","kp_index":"9"})";
        for (int i = 0; i < count; ++i)
            text += ',' + entry;
        return text + ']';
    };
    const QByteArray kp = R"({"time_tag":"t","kp_index":null,"estimated_kp":4.33})";
    const QByteArray wind = R"({"time_tag":"t","proton_speed":451.5,"proton_density":3.2})";
    EXPECT_EQ(AuroraService::latestKp(minutes(300'000, kp)), 4.33);
    EXPECT_EQ(AuroraService::latestWind(minutes(300'000, wind)).speed, 451.5);
    EXPECT_THROW(AuroraService::latestKp(minutes(5, kp)), json::DecodeError);
}
