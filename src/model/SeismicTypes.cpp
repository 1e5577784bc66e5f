/*
 * Builds the address of an earthquake feed, picks the strongest and the nearest event out of a
 * snapshot, and words a date's age for display. seismicFeedUrl appends the result of
 * seismicFeedPath to a host. Both pickers scan the events once and return a copy; closestEvent
 * measures each one with haversineKm.
 */
#include "SeismicTypes.h"

#include "model/SaturatingInt.h"

#include <cmath>
#include <numbers>

QString seismicFeedPath(SeismicFeed feed)
{
    const char* file = "";
    switch (feed) {
    case SeismicFeed::m25Day:
        file = "2.5_day.geojson";
        break;
    case SeismicFeed::m10Day:
        file = "1.0_day.geojson";
        break;
    case SeismicFeed::m45Week:
        file = "4.5_week.geojson";
        break;
    case SeismicFeed::significantWeek:
        file = "significant_week.geojson";
        break;
    }
    return QStringLiteral("/earthquakes/feed/v1.0/summary/") + QLatin1String(file);
}

QUrl seismicFeedUrl(SeismicFeed feed, const QString& host)
{
    QString base = host;
    // The path starts with a slash, so trailing ones on the host go first; otherwise the address
    // would hold a double slash.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QUrl(base + seismicFeedPath(feed));
}

std::optional<SeismicEvent> SeismicSnapshot::strongestEvent() const
{
    if (events.empty())
        return std::nullopt;
    const SeismicEvent* best = &events.front();
    for (const auto& event : events) {
        // Time decides only between equal magnitudes: of 5.1 at 08:00, 5.1 at 09:00 and 4.8 at
        // 10:00 the second wins.
        if (event.magnitude != best->magnitude ? event.magnitude > best->magnitude
                                               : event.time > best->time)
            best = &event;
    }
    return *best;
}

namespace {

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

double haversineKm(const Place& origin, const SeismicEvent& event)
{
    const double lat1 = radians(origin.latitude);
    const double lat2 = radians(event.latitude);
    const double dLat = radians(event.latitude - origin.latitude);
    // No wrapping at the date line is needed: from 179 to -179 the difference is -358, and the
    // squared sine of its half equals that for 2 degrees.
    const double dLon = radians(event.longitude - origin.longitude);
    const double sinLat = std::sin(dLat / 2);
    const double sinLon = std::sin(dLon / 2);
    const double a = sinLat * sinLat + std::cos(lat1) * std::cos(lat2) * sinLon * sinLon;
    // Rounding can lift a just above 1 for nearly opposite points; the clamp then prevents the
    // root of a negative number, which would be NaN.
    return 12742.0 * std::atan2(std::sqrt(a), std::sqrt(std::max(1.0 - a, 0.0)));
}

} // namespace

std::optional<SeismicSnapshot::ClosestEvent> SeismicSnapshot::closestEvent() const
{
    if (!origin || events.empty())
        return std::nullopt;
    std::optional<ClosestEvent> lead;
    for (const auto& event : events) {
        const double distance = haversineKm(*origin, event);
        if (!lead || distance < lead->distanceKm)
            lead = ClosestEvent{event, distance};
    }
    return lead;
}

QString SeismicStyle::relativeTime(const QDateTime& date, const QDateTime& now)
{
    // Whole seconds, truncated toward zero. Dates at the far ends of their range differ by
    // more milliseconds than 64 bits hold; their age is taken in floating point, which stops
    // at the integer limits. An invalid date has no age.
    qint64 age = 0;
    if (date.isValid() && now.isValid()) {
        const qint64 from = date.toMSecsSinceEpoch();
        const qint64 to = now.toMSecsSinceEpoch();
        qint64 ms = 0;
        if (!__builtin_sub_overflow(to, from, &ms))
            age = ms / 1000;
        else
            age = saturating::fromDouble((double(to) - double(from)) / 1000.0);
    }
    // A date later than now has a negative age and ends here too, as does the 0 of an invalid
    // date.
    if (age < 60)
        return QStringLiteral("just now");
    if (age < 3600)
        return QString::number(age / 60) + QStringLiteral("m ago");
    // Division drops the remainder: 7199 seconds read as "1h ago", 7200 as "2h ago".
    if (age < 86400)
        return QString::number(age / 3600) + QStringLiteral("h ago");
    return QString::number(age / 86400) + QStringLiteral("d ago");
}
