/*
 * Accepts one fixed-width shape of local time and turns it into an instant in the caller's zone,
 * giving nothing as soon as a step fails.
 */
#include "OpenMeteoTime.h"

namespace OpenMeteoTime {

std::optional<QDateTime> wallClock(const QString& text, const QTimeZone& zone)
{
    // With T at index 10, sixteen characters leave ten for the date and five for the time.
    if (text.size() != 16 || text.at(10) != QLatin1Char('T'))
        return std::nullopt;
    const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(text.mid(11), QStringLiteral("HH:mm"));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const QDateTime instant(date, time, zone);
    if (!instant.isValid())
        return std::nullopt;
    return instant;
}

} // namespace OpenMeteoTime
