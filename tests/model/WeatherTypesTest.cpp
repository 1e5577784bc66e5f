#include "model/WeatherTypes.h"
#include "TypeTable.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace typetable;

TEST(WeatherTypes, JsonForm)
{
    const auto snapshot = as<WeatherSnapshot>();
    const auto day = as<DayForecast>();
    const auto layout = as<WeatherLayout>();
    const char* file = "weather_snapshot.json";
    check({
        same("snapshot", snapshot, file),
        removed("no UV index", snapshot, file, "uvIndex", Outcome::Reads),
        removed("no sunrise", snapshot, file, "sunrise", Outcome::Reads),
        replaced("null sunset", snapshot, file, "sunset", QJsonValue(), Outcome::Reads),
        replaced("null time zone", snapshot, file, "timeZoneIdentifier", QJsonValue(),
                 Outcome::Reads),
        removed("no updated", snapshot, file, "updated", Outcome::Fails),
        replaced("null updated", snapshot, file, "updated", QJsonValue(), Outcome::Fails),
        removed("day without high", snapshot, file, "days[1].high", Outcome::Fails),
        replaced("fractional wind", snapshot, file, "windValue", 12.5, Outcome::Fails),
        replaced("numeric wind unit", snapshot, file, "windUnit", 3, Outcome::Fails),
        replaced("days not a list", snapshot, file, "days", QJsonObject{}, Outcome::Fails),
        replaced("date as text", snapshot, file, "days[0].date", "today", Outcome::Fails),
        same("day", day, R"({"date": 789955200.5, "code": 95, "high": -3, "low": -11})"),
        same("classic", layout, R"("classic")"),
        same("forecast", layout, R"("forecast")"),
        replaced("capitalised layout", layout, R"("classic")", "", "Classic", Outcome::Fails),
        replaced("layout as number", layout, R"("classic")", "", 0, Outcome::Fails),
    });
}

TEST(WeatherTypes, LayoutCasesInOrder)
{
    EXPECT_EQ(json::allCases<WeatherLayout>(),
              (std::vector<WeatherLayout>{WeatherLayout::classic, WeatherLayout::forecast}));
    EXPECT_FALSE(json::enumFromName<WeatherLayout>(QStringLiteral("Forecast")));
}

TEST(WeatherTypes, RefreshCadenceIndex)
{
    const struct {
        qint64 seconds;
        int index;
    } cases[] = {
        {std::numeric_limits<qint64>::min(), 0},
        {-60, 0},
        {0, 0},
        {300, 0},
        {600, 0}, // halfway between 300 and 900: the shorter preset
        {601, 1},
        {900, 1},
        {1350, 1},
        {1351, 2},
        {1800, 2},
        {2700, 2},
        {2701, 3},
        {3600, 3},
        {86400, 3},
        {std::numeric_limits<qint64>::max(), 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WeatherRefreshCadence::index(c.seconds), c.index) << c.seconds;

    const struct {
        int row;
        qint64 seconds;
    } rows[] = {{-1, 300}, {0, 300}, {1, 900}, {2, 1800}, {3, 3600}, {4, 3600}};
    for (const auto& r : rows)
        EXPECT_EQ(WeatherRefreshCadence::option(r.row), r.seconds) << r.row;
}

} // namespace
