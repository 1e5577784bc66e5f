#include "TypeTable.h"
#include "model/AirQualityTypes.h"
#include "model/CalendarTypes.h"
#include "model/MoonTypes.h"
#include "model/PollenTypes.h"

#include <gtest/gtest.h>

namespace {

using namespace typetable;

TEST(MoonAirCalendarTypes, JsonForm)
{
    const auto moon = as<MoonSnapshot>();
    const auto air = as<AirQualitySnapshot>();
    const auto pollen = as<PollenSnapshot>();
    const auto calendar = as<CalendarSnapshot>();
    const char* moonFile = "moon_snapshot.json";
    const char* airFile = "air_quality_snapshot.json";
    const char* calendarFile = "calendar_snapshot.json";
    check({
        same("moon", moon, moonFile),
        removed("moon without week", moon, moonFile, "week", Outcome::Reads),
        replaced("moon with empty week", moon, moonFile, "week", QJsonArray{}, Outcome::Reads),
        removed("moon without name", moon, moonFile, "phaseName", Outcome::Fails),
        removed("week day without date", moon, moonFile, "week[1].date", Outcome::Fails),
        replaced("phase as text", moon, moonFile, "week[0].phase", "half", Outcome::Fails),
        same("moon day", as<MoonDay>(), R"({"date": 789955200, "phase": 0, "illumination": 0})"),

        same("air", air, airFile),
        removed("air without pollen", air, airFile, "pollen", Outcome::Reads),
        removed("pollen without detail", air, airFile, "pollen.detail", Outcome::Reads),
        removed("air without trend", air, airFile, "trend", Outcome::Reads),
        replaced("air with empty trend", air, airFile, "trend", QJsonArray{}, Outcome::Reads),
        removed("air without updated", air, airFile, "updated", Outcome::Fails),
        replaced("fractional index", air, airFile, "aqi", 42.5, Outcome::Fails),
        replaced("capitalised pollen source", air, airFile, "pollen.source", "PollenCom",
                 Outcome::Fails),
        removed("pollen without level", air, airFile, "pollen.level", Outcome::Fails),
        replaced("trend of texts", air, airFile, "trend[1]", "40", Outcome::Fails),
        same("open-meteo pollen", pollen,
             R"({"source": "openMeteo", "value": 12, "unit": "grains/m³", "name": "Grass",
                 "level": "Moderate"})"),
        same("ambee pollen", pollen,
             R"({"source": "ambee", "value": 3, "unit": "grains/m³", "name": "Tree",
                 "level": "Unknown"})"),

        same("calendar", calendar, calendarFile),
        removed("calendar without access", calendar, calendarFile, "access", Outcome::Fails),
        same("calendar needing permission", calendar,
             R"({"access": "needsPermission", "events": [], "updated": 790000000})"),
        replaced("unknown access", calendar, calendarFile, "access", "Denied", Outcome::Fails),
        removed("calendar without events", calendar, calendarFile, "events", Outcome::Fails),
        removed("event without calendar", calendar, calendarFile, "events[0].calendarName",
                Outcome::Reads),
        removed("event without title", calendar, calendarFile, "events[0].title", Outcome::Fails),
        replaced("all-day as text", calendar, calendarFile, "events[1].isAllDay", "yes",
                 Outcome::Fails),
    });
}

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
        EXPECT_NEAR(MoonSnapshot::illuminationFor(c.phase), c.illumination, 1e-12) << c.phase;
        EXPECT_DOUBLE_EQ(MoonSnapshot::ageDaysFor(c.phase), c.ageDays) << c.phase;
    }
}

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

TEST(MoonAirCalendarTypes, EventTitleAndLocation)
{
    EXPECT_EQ(CalendarEvent::titleFrom(std::nullopt), QStringLiteral("Untitled event"));
    EXPECT_EQ(CalendarEvent::titleFrom(QString()), QStringLiteral("Untitled event"));
    EXPECT_EQ(CalendarEvent::titleFrom(QStringLiteral(" Lunch")), QStringLiteral(" Lunch"));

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
