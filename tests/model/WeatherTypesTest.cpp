/*
 * Checks the stored form of the weather types and the mapping between refresh intervals and preset
 * rows. The JSON cases edit one fixture at coder paths and hand the variants to `run`; the cadence
 * cases call the index and option functions directly with plain tables of numbers.
 */
#include "model/WeatherTypes.h"
#include "TypeCaseTable.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace typecases;

TEST(WeatherTypes, JsonForm)
{
    const QJsonValue snapshot = fixture("weather_snapshot.json");
    // Optional members given as null are dropped on encoding, so those rows expect the snapshot
    // without the key, while a null in a required member counts as missing. The `fails` rows here
    // pass no message text, so they check the path and that the error is not the missing-key one.
    run({
        same<WeatherSnapshot>("snapshot", snapshot),
        same<WeatherSnapshot>("no UV index", without(snapshot, "uvIndex")),
        same<WeatherSnapshot>("no sunrise", without(snapshot, "sunrise")),
        gives<WeatherSnapshot>("null sunset", with(snapshot, "sunset", QJsonValue()),
                               without(snapshot, "sunset")),
        gives<WeatherSnapshot>("null time zone", with(snapshot, "timeZoneIdentifier", QJsonValue()),
                               without(snapshot, "timeZoneIdentifier")),
        missing<WeatherSnapshot>("no updated", without(snapshot, "updated"), "updated"),
        missing<WeatherSnapshot>("null updated", with(snapshot, "updated", QJsonValue()),
                                 "updated"),
        missing<WeatherSnapshot>("day without high", without(snapshot, "days[1].high"),
                                 "days[1].high"),
        fails<WeatherSnapshot>("fractional wind", with(snapshot, "windValue", 12.5), "windValue"),
        fails<WeatherSnapshot>("numeric wind unit", with(snapshot, "windUnit", 3), "windUnit"),
        fails<WeatherSnapshot>("days not a list", with(snapshot, "days", QJsonObject{}), "days"),
        fails<WeatherSnapshot>("date as text", with(snapshot, "days[0].date", "today"),
                               "days[0].date"),
        same<DayForecast>("day",
                          parse(R"({"date": 789955200.5, "code": 95, "high": -3, "low": -11})")),
        same<WeatherLayout>("classic", parse(R"("classic")")),
        same<WeatherLayout>("forecast", parse(R"("forecast")")),
        fails<WeatherLayout>("capitalised layout", QJsonValue("Classic"), ""),
        fails<WeatherLayout>("layout as number", QJsonValue(0), ""),
    });
}

TEST(WeatherTypes, LayoutCasesInOrder)
{
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(json::allCases<WeatherLayout>(),
              (std::vector<WeatherLayout>{WeatherLayout::classic, WeatherLayout::forecast}));
    // Names match exactly, letter case included.
    EXPECT_FALSE(json::enumFromName<WeatherLayout>(QStringLiteral("Forecast")));
}

TEST(WeatherTypes, RefreshCadenceIndex)
{
    // Seconds map to the nearest preset, with ties going to the shorter one. Between 900 and 1800
    // the midpoint is 1350, so 1350 gives index 1 and 1351 gives index 2. The smallest qint64 is
    // here because a plain distance such as 300 minus that value would overflow.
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

    // Rows outside 0 to 3 clamp to the nearest end: -1 reads as row 0 and 4 as row 3.
    const struct {
        int row;
        qint64 seconds;
    } rows[] = {{-1, 300}, {0, 300}, {1, 900}, {2, 1800}, {3, 3600}, {4, 3600}};
    for (const auto& r : rows)
        EXPECT_EQ(WeatherRefreshCadence::option(r.row), r.seconds) << r.row;
}

} // namespace
