/*
 * A missing reading, a missing identifier and a name Qt doesn't know all end at the system zone.
 */
#include "HeaderStatus.h"

#include "platform/SystemTimeZone.h"
QTimeZone weatherTimeZone(const std::optional<WeatherSnapshot>& weather)
{
    if (weather && weather->timeZoneIdentifier) {
        const QTimeZone named(weather->timeZoneIdentifier->toUtf8());
        if (named.isValid())
            return named;
    }
    return SystemTimeZone::zone();
}
