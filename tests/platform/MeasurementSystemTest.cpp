/*
 * Checks that the two units are decided separately and by territory rather than language: en_GB
 * expects Celsius together with miles per hour, while es_US gets the same answers as en_US.
 */
#include "platform/MeasurementSystem.h"

#include <gtest/gtest.h>

TEST(MeasurementSystem, OnlyTheUsSystemMeansFahrenheit)
{
    const struct {
        const char* locale;
        bool celsius;
        bool windInMiles;
    } cases[] = {
        {"en_US", false, false}, {"es_US", false, false}, {"en_GB", true, true},
        {"de_DE", true, false},  {"fr_CA", true, false},  {"C", true, false},
    };
    for (const auto& c : cases) {
        const QLocale locale(QString::fromLatin1(c.locale));
        EXPECT_EQ(MeasurementSystem::usesCelsius(locale), c.celsius) << c.locale;
        EXPECT_EQ(MeasurementSystem::windInMilesPerHour(locale), c.windInMiles) << c.locale;
    }
}
