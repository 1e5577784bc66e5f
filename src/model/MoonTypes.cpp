/*
 * Derives illumination, age and name from a phase given as a fraction of one cycle, counted from
 * new moon.
 */
#include "MoonTypes.h"

#include <cmath>
#include <numbers>

double MoonSnapshot::illuminationFor(double phase)
{
    // Phase 0 gives 0, 0.25 gives 0.5 and 0.5 gives 1.
    return (1.0 - std::cos(2.0 * std::numbers::pi * phase)) / 2.0;
}

double MoonSnapshot::ageDaysFor(double phase)
{
    return phase * synodicMonthDays;
}

QString MoonSnapshot::phaseNameFor(double phase)
{
    // New moon spans the wrap from 1 back to 0, so it takes both ends; each later test relies on
    // the earlier ones having returned.
    if (phase < 0.03 || phase >= 0.97)
        return QStringLiteral("New moon");
    if (phase < 0.22)
        return QStringLiteral("Waxing crescent");
    if (phase < 0.28)
        return QStringLiteral("First quarter");
    if (phase < 0.47)
        return QStringLiteral("Waxing gibbous");
    if (phase < 0.53)
        return QStringLiteral("Full moon");
    if (phase < 0.72)
        return QStringLiteral("Waning gibbous");
    if (phase < 0.78)
        return QStringLiteral("Last quarter");
    return QStringLiteral("Waning crescent");
}
