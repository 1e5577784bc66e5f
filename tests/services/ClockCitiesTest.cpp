/*
 * Pins the fixed city list that ClockCities::all() returns: its length, its order at a few
 * positions, distinct names, and time zone identifiers that Qt can resolve.
 */
#include "services/ClockCities.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <set>

TEST(ClockCities, ThirtySevenCitiesInMenuOrderWithKnownZones)
{
    const auto& cities = ClockCities::all();
    // Fatal, since the indexes below, up to 23, would overrun a shorter list.
    ASSERT_EQ(cities.size(), 37u);
    EXPECT_EQ(cities.front().name, "New York");
    EXPECT_EQ(cities.front().identifier, "America/New_York");
    EXPECT_EQ(cities[11].name, QString::fromUtf8("São Paulo"));
    EXPECT_EQ(cities[23].identifier, "Asia/Kolkata"); // Mumbai
    EXPECT_EQ(cities.back().name, "UTC");
    EXPECT_EQ(cities.back().identifier, "UTC");

    std::set<QString> names;
    for (const auto& city : cities) {
        EXPECT_TRUE(names.insert(city.name).second) << "twice: " << city.name.toStdString();
        EXPECT_TRUE(QTimeZone(city.identifier.toUtf8()).isValid()) << city.identifier.toStdString();
    }
    EXPECT_EQ(&ClockCities::all(), &cities); // built once
}
