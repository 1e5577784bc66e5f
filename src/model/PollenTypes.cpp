/*
 * Picks a level word by the first upper limit the figure stays below. A figure equal to a limit
 * belongs to the next level: a count of 10 is "Moderate", an index of 2.5 "Low-Medium".
 */
#include "PollenTypes.h"

QString PollenSnapshot::countLevel(double grains)
{
    if (grains < 1)
        return QStringLiteral("None");
    if (grains < 10)
        return QStringLiteral("Low");
    if (grains < 50)
        return QStringLiteral("Moderate");
    if (grains < 200)
        return QStringLiteral("High");
    return QStringLiteral("Very high");
}

QString PollenSnapshot::indexLevel(double index)
{
    if (index < 2.5)
        return QStringLiteral("Low");
    if (index < 4.9)
        return QStringLiteral("Low-Medium");
    if (index < 7.3)
        return QStringLiteral("Medium");
    if (index < 9.7)
        return QStringLiteral("Medium-High");
    return QStringLiteral("High");
}
