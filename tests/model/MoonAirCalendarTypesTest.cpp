/*
 * Checks how the moon, air quality, pollen and calendar types are read from and written to JSON,
 * and how their static functions turn raw numbers or texts into names, levels and stored values.
 * The JSON test starts from one fixture per snapshot type, derives most of its cases by removing
 * or replacing a single path, and hands the whole table to run. The other tests are plain tables
 * of input and expected output, with many rows placed right at the edge between two bands. The
 * tests share no state, so their order does not matter.
 */
#include "TypeCaseTable.h"
#include "model/AirQualityTypes.h"
#include "model/CalendarTypes.h"
#include "model/MoonTypes.h"
#include "model/PollenTypes.h"

#include <gtest/gtest.h>

namespace {

using namespace typecases;

// An absent optional part and an empty one are separate forms, and both have to survive: a moon
// without a week stays without it, while one with an empty week keeps the empty list. A fault in
// nested data is expected under its full path, so a missing date in the second week day is
// reported as week[1].date.
TEST(MoonAirCalendarTypes, JsonForm)
{
    // The edited paths rely on the shape of the fixtures: the moon needs at least two week
    // entries, the air reading two trend values and a pollen part, the calendar two events. A
    // shorter list would leave the cases at index 1 without a target.
    const QJsonValue moon = fixture("moon_snapshot.json");
    const QJsonValue air = fixture("air_quality_snapshot.json");
    const QJsonValue calendar = fixture("calendar_snapshot.json");
    // Values are not converted to fit a field: the text "40" is refused as a trend number, 42.5 as
    // the index and the number 3 as a calendar name.
    run({
        same<MoonSnapshot>("moon", moon),
        same<MoonSnapshot>("moon without week", without(moon, "week")),
        same<MoonSnapshot>("moon with empty week", with(moon, "week", QJsonArray{})),
        missing<MoonSnapshot>("moon without name", without(moon, "phaseName"), "phaseName"),
        missing<MoonSnapshot>("week day without date", without(moon, "week[1].date"),
                              "week[1].date"),
        fails<MoonSnapshot>("phase as text", with(moon, "week[0].phase", "half"), "week[0].phase"),
        same<MoonDay>("moon day", parse(R"({"date": 789955200, "phase": 0, "illumination": 0})")),

        same<AirQualitySnapshot>("air", air),
        same<AirQualitySnapshot>("air without pollen", without(air, "pollen")),
        same<AirQualitySnapshot>("pollen without detail", without(air, "pollen.detail")),
        same<AirQualitySnapshot>("air without trend", without(air, "trend")),
        same<AirQualitySnapshot>("air with empty trend", with(air, "trend", QJsonArray{})),
        missing<AirQualitySnapshot>("air without updated", without(air, "updated"), "updated"),
        fails<AirQualitySnapshot>("fractional index", with(air, "aqi", 42.5), "aqi"),
        fails<AirQualitySnapshot>("capitalised pollen source",
                                  with(air, "pollen.source", "PollenCom"), "pollen.source"),
        missing<AirQualitySnapshot>("pollen without level", without(air, "pollen.level"),
                                    "pollen.level"),
        fails<AirQualitySnapshot>("trend of texts", with(air, "trend[1]", "40"), "trend[1]"),
        same<PollenSnapshot>(
            "open-meteo pollen",
            parse(R"({"source": "openMeteo", "value": 12, "unit": "grains/m³", "name": "Grass",
                 "level": "Moderate"})")),
        same<PollenSnapshot>(
            "ambee pollen",
            parse(R"({"source": "ambee", "value": 3, "unit": "grains/m³", "name": "Tree",
                 "level": "Unknown"})")),

        same<CalendarSnapshot>("calendar", calendar),
        missing<CalendarSnapshot>("calendar without access", without(calendar, "access"), "access"),
        same<CalendarSnapshot>(
            "calendar needing permission",
            parse(R"({"access": "needsPermission", "events": [], "updated": 790000000})")),
        fails<CalendarSnapshot>("unknown access", with(calendar, "access", "Denied"), "access"),
        missing<CalendarSnapshot>("calendar without events", without(calendar, "events"), "events"),
        same<CalendarSnapshot>("calendar with skipped calendars",
                               with(calendar, "skippedCalendars", QJsonArray{"Minutes"})),
        fails<CalendarSnapshot>("skipped calendar as a number",
                                with(calendar, "skippedCalendars", QJsonArray{3}),
                                "skippedCalendars[0]"),
        same<CalendarSnapshot>("event without calendar",
                               without(calendar, "events[0].calendarName")),
        missing<CalendarSnapshot>("event without title", without(calendar, "events[0].title"),
                                  "events[0].title"),
        fails<CalendarSnapshot>("all-day as text", with(calendar, "events[1].isAllDay", "yes"),
                                "events[1].isAllDay"),
    });
}

// The phase is a fraction of one cycle, and new moon covers both of its ends: 0.02 and 0.97 give
// the same name. A value on an edge belongs to the later phase, so 0.2199 is still a waxing
// crescent while 0.22 is the first quarter.
TEST(MoonAirCalendarTypes, PhaseNames)
{
    const struct {
        double phase;
        const char* name;
    } cases[] = {
        {0, "New moon"},           {0.02, "New moon"},
        {0.03, "Waxing crescent"}, {0.2199, "Waxing crescent"},
        {0.22, "First quarter"},   {0.28, "Waxing gibbous"},
        {0.47, "Full moon"},       {0.5, "Full moon"},
        {0.53, "Waning gibbous"},  {0.72, "Last quarter"},
        {0.78, "Waning crescent"}, {0.9699, "Waning crescent"},
        {0.97, "New moon"},        {0.999, "New moon"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MoonSnapshot::phaseNameFor(c.phase), QString::fromUtf8(c.name)) << c.phase;
}

// Age is the phase times a cycle of 29.530588853 days, so 0.25 gives about 7.38 days. The expected
// illumination fits (1 - cos(2π · phase)) / 2: at 0.25 the cosine is 0, which leaves 0.5.
TEST(MoonAirCalendarTypes, IlluminationAndAge)
{
    const struct {
        double phase;
        double illumination;
        double ageDays;
    } cases[] = {
        {0, 0, 0},
        {0.25, 0.5, 29.530588853 / 4},
        {0.5, 1, 29.530588853 / 2},
        {0.75, 0.5, 29.530588853 * 3 / 4},
    };
    for (const auto& c : cases) {
        // A cosine of a quarter turn is not exactly 0 in floating point, hence the tolerance of
        // 1e-12. The age is a plain product, so comparing to within a few units in the last place
        // is enough.
        EXPECT_NEAR(MoonSnapshot::illuminationFor(c.phase), c.illumination, 1e-12) << c.phase;
        EXPECT_DOUBLE_EQ(MoonSnapshot::ageDaysFor(c.phase), c.ageDays) << c.phase;
    }
}

// The upper limit of a band belongs to that band: 50 is still good and 51 is moderate. The row
// with 999 shows that the last band has no upper limit.
TEST(MoonAirCalendarTypes, AirQualityBands)
{
    const struct {
        qint64 aqi;
        const char* category;
    } cases[] = {
        {0, "Good"},
        {50, "Good"},
        {51, "Moderate"},
        {100, "Moderate"},
        {101, "Unhealthy for sensitive groups"},
        {150, "Unhealthy for sensitive groups"},
        {151, "Unhealthy"},
        {200, "Unhealthy"},
        {201, "Very unhealthy"},
        {300, "Very unhealthy"},
        {301, "Hazardous"},
        {999, "Hazardous"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AirQualitySnapshot::categoryFor(c.aqi), QString::fromUtf8(c.category)) << c.aqi;
}

TEST(MoonAirCalendarTypes, PollenLevels)
{
    // Each value goes through both scales, because the same number means different things as a
    // count and as an index: 9.7 is a low count but a high index. Count bands include their lower
    // limit, so 0.99 is none, 1 is low and 10 is moderate.
    const struct {
        double value;
        const char* countLevel;
        const char* indexLevel;
    } cases[] = {
        {0, "None", "Low"},         {0.99, "None", "Low"},    {1, "Low", "Low"},
        {2.5, "Low", "Low-Medium"}, {4.9, "Low", "Medium"},   {7.3, "Low", "Medium-High"},
        {9.7, "Low", "High"},       {10, "Moderate", "High"}, {49.9, "Moderate", "High"},
        {50, "High", "High"},       {199.9, "High", "High"},  {200, "Very high", "High"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PollenSnapshot::countLevel(c.value), QString::fromUtf8(c.countLevel)) << c.value;
        EXPECT_EQ(PollenSnapshot::indexLevel(c.value), QString::fromUtf8(c.indexLevel)) << c.value;
    }
}

// Titles and locations treat white space differently. A title is replaced when it is null or empty
// and otherwise kept as it is, including the leading space of " Lunch". A location is trimmed at
// both ends and becomes nullopt when nothing is left.
TEST(MoonAirCalendarTypes, EventTitleAndLocation)
{
    EXPECT_EQ(CalendarEvent::titleFrom(std::nullopt), QStringLiteral("Untitled event"));
    EXPECT_EQ(CalendarEvent::titleFrom(QString()), QStringLiteral("Untitled event"));
    EXPECT_EQ(CalendarEvent::titleFrom(QStringLiteral(" Lunch")), QStringLiteral(" Lunch"));

    // The last row guards line breaks inside an address: trimming may touch the ends only, so the
    // break between street and city has to stay.
    const struct {
        std::optional<QString> raw;
        std::optional<QString> stored;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {QStringLiteral("   "), std::nullopt},
        {QStringLiteral("\t\n"), std::nullopt},
        {QStringLiteral("  Room 4\n"), QStringLiteral("Room 4")},
        {QStringLiteral("Main St 1,\nZürich"), QStringLiteral("Main St 1,\nZürich")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CalendarEvent::locationFrom(c.raw), c.stored)
            << c.raw.value_or("(none)").toStdString();
}

} // namespace
