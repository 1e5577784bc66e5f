/*
 * Pins the moon service's results to fixed instants: the next new and full moon, phase,
 * illumination, age, phase names and the strip of seven days. Expected times are largely built by
 * counting cycles from the service's own reference instant, so the first test fixes that instant
 * in absolute terms and the others rest on it. The tests share no changing state and can run in
 * any order.
 */
#include "services/MoonService.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// 29.530588853 days of 86'400 s. The age check further down multiplies by the same day count, so
// the two have to change together.
constexpr double cycleSeconds = 2'551'442.8768992;

QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc());
}

// Rounds to whole milliseconds, the resolution of QDateTime, and accepts fractions and negative
// counts: 1 lands 2'551'442'877 ms after the reference, 0.5 lands 1'275'721'438 ms after it.
QDateTime afterReference(double cycles)
{
    return MoonService::referenceNewMoon().addMSecs(std::llround(cycles * cycleSeconds * 1000));
}

} // namespace

TEST(MoonService, ReferenceInstant)
{
    const QDateTime ref = utc(2000, 1, 6, 18, 14, 0);
    ASSERT_EQ(MoonService::referenceNewMoon(), ref);
    EXPECT_EQ(ref.toSecsSinceEpoch(), 947'182'440);

    const MoonSnapshot moon = MoonService::snapshot(ref, QTimeZone::utc());
    EXPECT_EQ(moon.phase, 0);
    EXPECT_EQ(moon.illumination, 0);
    EXPECT_EQ(moon.ageDays, 0);
    EXPECT_EQ(moon.phaseName, "New moon");
    EXPECT_EQ(moon.nextNew, utc(2000, 2, 5, 6, 58, 2, 877));
    EXPECT_EQ(moon.nextFull, utc(2000, 1, 21, 12, 36, 1, 438));
    EXPECT_EQ(moon.updated, ref);
}

TEST(MoonService, NextNewMoonSkipsOneLessThanTheThresholdAhead)
{
    const QDateTime newMoon = afterReference(1);
    const QDateTime following = afterReference(2);

    // One hour ahead is skipped and two hours ahead is not, so the threshold lies between them.
    // Skipping costs a full cycle on top of the hour: 29.53 + 0.04 = 29.57 days.
    const MoonSnapshot hourBefore = MoonService::snapshot(newMoon.addSecs(-3600));
    EXPECT_EQ(hourBefore.nextNew, following);
    EXPECT_NEAR(newMoon.addSecs(-3600).msecsTo(hourBefore.nextNew) / 86'400'000.0, 29.57, 0.01);

    EXPECT_EQ(MoonService::snapshot(newMoon.addSecs(-7200)).nextNew, newMoon);
    EXPECT_EQ(MoonService::snapshot(newMoon).nextNew, following);
}

TEST(MoonService, NextFullMoonHasNoThreshold)
{
    const QDateTime full = afterReference(0.5);
    EXPECT_EQ(MoonService::snapshot(full.addSecs(-1)).nextFull, full);

    const QDateTime following = afterReference(1.5);
    EXPECT_EQ(MoonService::snapshot(full).nextFull, following); // not later: the next one
    const MoonSnapshot after = MoonService::snapshot(full.addSecs(1));
    EXPECT_EQ(after.nextFull, following);
    EXPECT_NEAR(full.addSecs(1).msecsTo(after.nextFull) / 86'400'000.0, 29.53, 0.01);
}

TEST(MoonService, PhaseIlluminationAndAge)
{
    // The phase is what remains after whole cycles are dropped, lifted into 0 to 1 when negative:
    // 3.75 gives 0.75 and -0.6 gives 0.4. The lit part at 0.4 is (1 - cos 144°) / 2 = 0.9045.
    struct Case {
        double cycles;
        double phase;
        double illumination;
        const char* name;
    };
    const Case cases[] = {
        {0.25, 0.25, 0.5, "First quarter"},
        {0.5, 0.5, 1, "Full moon"},
        {3.75, 0.75, 0.5, "Last quarter"},
        {-0.25, 0.75, 0.5, "Last quarter"}, // before the reference instant
        {-0.6, 0.4, 0.9045, "Waxing gibbous"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cycles);
        const MoonSnapshot moon = MoonService::snapshot(afterReference(c.cycles));
        // Rounding the instant to a millisecond shifts the phase by about 2e-10 at the most, which
        // this tolerance has to admit.
        EXPECT_NEAR(moon.phase, c.phase, 1e-9);
        EXPECT_NEAR(moon.illumination, c.illumination, 1e-4);
        EXPECT_NEAR(moon.ageDays, c.phase * 29.530588853, 1e-6);
        EXPECT_EQ(moon.phaseName, c.name);
        EXPECT_GE(moon.phase, 0);
        EXPECT_LT(moon.phase, 1);
    }

    // Before the reference: the next new moon is the reference itself.
    const MoonSnapshot before = MoonService::snapshot(afterReference(-0.25));
    EXPECT_EQ(before.nextNew, MoonService::referenceNewMoon());
    EXPECT_EQ(before.nextFull, afterReference(0.5));
}

TEST(MoonService, PhaseNamesAtTheBandEdges)
{
    // A band includes its lower edge and excludes its upper one: 0.22 is already "First quarter",
    // 0.2199 is not. "New moon" wraps round zero, from 0.97 up to 0.03.
    const std::pair<double, const char*> cases[] = {
        {0.0, "New moon"},           {0.0299, "New moon"},      {0.03, "Waxing crescent"},
        {0.2199, "Waxing crescent"}, {0.22, "First quarter"},   {0.28, "Waxing gibbous"},
        {0.47, "Full moon"},         {0.5299, "Full moon"},     {0.53, "Waning gibbous"},
        {0.72, "Last quarter"},      {0.78, "Waning crescent"}, {0.9699, "Waning crescent"},
        {0.97, "New moon"},          {0.9999, "New moon"},
    };
    for (const auto& [phase, name] : cases)
        EXPECT_EQ(MoonService::name(phase), name) << phase;
}

TEST(MoonService, WeekStripIsSevenLocalMidnights)
{
    const QTimeZone berlin("Europe/Berlin");
    ASSERT_TRUE(berlin.isValid());

    struct Case {
        const char* what;
        QDateTime at;
        QDate first;
    };
    // Stepping by 24 hours would go wrong at both clock changes: from 23:30 on 29 March two steps
    // land at 00:30 on 1 April, missing the 31st, and from 00:30 on 25 October three steps land on
    // the 27th twice.
    const Case cases[] = {
        {"midday", QDateTime(QDate(2024, 6, 12), QTime(13, 5), berlin), QDate(2024, 6, 12)},
        // A 23-hour day ahead, asked in the last hour before midnight.
        {"before spring change", QDateTime(QDate(2024, 3, 29), QTime(23, 30), berlin),
         QDate(2024, 3, 29)},
        // A 25-hour day ahead, asked in the first hour after midnight.
        {"before autumn change", QDateTime(QDate(2024, 10, 25), QTime(0, 30), berlin),
         QDate(2024, 10, 25)},
        {"UTC instant late in the local day",
         QDateTime(QDate(2024, 6, 12), QTime(22, 30), QTimeZone::utc()), QDate(2024, 6, 13)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MoonSnapshot moon = MoonService::snapshot(c.at, berlin);
        ASSERT_TRUE(moon.week);
        ASSERT_EQ(moon.week->size(), 7u);
        for (int i = 0; i < 7; ++i) {
            const MoonDay& day = (*moon.week)[i];
            EXPECT_EQ(day.date, c.first.addDays(i).startOfDay(berlin)) << i;
            EXPECT_EQ(day.date.toTimeZone(berlin).time(), QTime(0, 0)) << i;
            // Each day's phase is the moon at its local midnight, not at the asked instant.
            const MoonSnapshot atMidnight = MoonService::snapshot(day.date, berlin);
            EXPECT_EQ(day.phase, atMidnight.phase) << i;
            EXPECT_EQ(day.illumination, atMidnight.illumination) << i;
        }
        // Holds because no case asks at local midnight itself; a case added at 00:00 would make
        // the two phases equal.
        EXPECT_NE((*moon.week)[0].phase, moon.phase);
    }
}
