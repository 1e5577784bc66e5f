/*
 * Chooses the clocks to show by filtering the stored zones on each call, leaving the stored list
 * untouched, and falls back to three built-in zones so that the result is never empty.
 */
#include "ClockConfig.h"

#include <QTimeZone>

const std::vector<ClockConfig::Zone>& ClockConfig::defaultZones()
{
    // The ids are random, so a list built anew on each call would never compare equal to the one
    // before.
    static const std::vector<Zone> zones{
        {QUuid::createUuid(), QStringLiteral("New York"), QStringLiteral("America/New_York")},
        {QUuid::createUuid(), QStringLiteral("London"), QStringLiteral("Europe/London")},
        {QUuid::createUuid(), QStringLiteral("Tokyo"), QStringLiteral("Asia/Tokyo")},
    };
    return zones;
}

std::vector<ClockConfig::Zone> ClockConfig::effectiveZones() const
{
    constexpr std::size_t maximum = 4;
    std::vector<Zone> shown;
    for (const Zone& zone : zones) {
        if (zone.label.trimmed().isEmpty())
            continue;
        if (!QTimeZone::isTimeZoneIdAvailable(zone.identifier.toUtf8()))
            continue;
        // Only accepted zones count towards the maximum, so rejected ones take no place.
        shown.push_back(zone);
        if (shown.size() == maximum)
            break;
    }
    if (shown.empty())
        return defaultZones();
    return shown;
}
