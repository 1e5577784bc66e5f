#include "MoonService.h"

#include <cmath>

namespace {

constexpr double secondsPerDay = 86'400;
constexpr double cycleSeconds = MoonSnapshot::synodicMonthDays * secondsPerDay;
// A new moon closer than this part of a cycle counts as the current one, not the next.
constexpr double nextNewThreshold = 0.002;

// Seconds since the reference new moon, at millisecond precision.
double secondsSinceReference(const QDateTime& instant)
{
    return double(MoonService::referenceNewMoon().msecsTo(instant)) / 1000.0;
}

QDateTime referencePlus(double seconds)
{
    return MoonService::referenceNewMoon().addMSecs(std::llround(seconds * 1000.0));
}

double fraction(double cycles)
{
    return cycles - std::floor(cycles);
}

} // namespace

QDateTime MoonService::referenceNewMoon()
{
    static const QDateTime reference(QDate(2000, 1, 6), QTime(18, 14), QTimeZone::utc());
    return reference;
}

QString MoonService::name(double phase)
{
    return MoonSnapshot::phaseNameFor(phase);
}

MoonSnapshot MoonService::snapshot(const QDateTime& at, const QTimeZone& zone)
{
    const double cycles = secondsSinceReference(at) / cycleSeconds;

    MoonSnapshot moon;
    moon.phase = fraction(cycles);
    moon.illumination = MoonSnapshot::illuminationFor(moon.phase);
    moon.ageDays = MoonSnapshot::ageDaysFor(moon.phase);
    moon.phaseName = name(moon.phase);

    double nextNew = std::ceil(cycles);
    if (nextNew - cycles < nextNewThreshold)
        nextNew += 1;
    moon.nextNew = referencePlus(nextNew * MoonSnapshot::synodicMonthDays * secondsPerDay);

    // No threshold for the full moon: one a second ahead is the next one.
    const double full = std::floor(cycles - 0.5) + 1;
    moon.nextFull = referencePlus((0.5 + full) * MoonSnapshot::synodicMonthDays * secondsPerDay);
    if (moon.nextFull <= at)
        moon.nextFull =
            referencePlus((full + 1 + 0.5) * MoonSnapshot::synodicMonthDays * secondsPerDay);

    // Seven consecutive calendar days from today, each at its local midnight. Stepping by
    // calendar day rather than by 86,400 seconds keeps a daylight-saving change from dropping
    // or repeating a day.
    const QDate today = at.toTimeZone(zone).date();
    std::vector<MoonDay> week;
    week.reserve(7);
    for (int i = 0; i < 7; ++i) {
        MoonDay day;
        day.date = today.addDays(i).startOfDay(zone);
        day.phase = fraction(secondsSinceReference(day.date) / cycleSeconds);
        day.illumination = MoonSnapshot::illuminationFor(day.phase);
        week.push_back(day);
    }
    moon.week = std::move(week);
    moon.updated = at;
    return moon;
}
