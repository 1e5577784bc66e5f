#include "SystemTypes.h"

#include "model/SaturatingInt.h"

#include <algorithm>

QString SystemSnapshot::uptimeText() const
{
    // A reading below zero or not a number shows as no uptime rather than nonsense.
    const qint64 s = std::max<qint64>(0, saturating::fromDouble(uptime));
    if (s < 3600)
        return QString::number(s % 3600 / 60) + QLatin1Char('m');
    if (s < 86400)
        return QString::number(s / 3600) + QStringLiteral("h ") + QString::number(s % 3600 / 60) +
               QLatin1Char('m');
    return QString::number(s / 86400) + QStringLiteral("d ") + QString::number(s % 86400 / 3600) +
           QLatin1Char('h');
}
