/*
 * Picks the band by testing inclusive upper bounds in ascending order: 100 is "Moderate", 101
 * falls to the next band, and negatives count as "Good".
 */
#include "AirQualityTypes.h"

QString AirQualitySnapshot::categoryFor(qint64 aqi)
{
    if (aqi <= 50)
        return QStringLiteral("Good");
    if (aqi <= 100)
        return QStringLiteral("Moderate");
    if (aqi <= 150)
        return QStringLiteral("Unhealthy for sensitive groups");
    if (aqi <= 200)
        return QStringLiteral("Unhealthy");
    if (aqi <= 300)
        return QStringLiteral("Very unhealthy");
    return QStringLiteral("Hazardous");
}
