/*
 * Turns one Open-Meteo daily forecast into the sun and moon details of a day at a place. fetch
 * builds the address, reads the answer through the shared cache with a callback that trims and
 * decodes it, and hands the result to snapshot. There the row for today is picked, its sunrise and
 * sunset are read as wall-clock times, and sunTimes places twilight and golden hour around the
 * midpoint of the two. No state is kept between calls, and missing sun times end in an exception
 * rather than a partly filled snapshot.
 */
#include "AlmanacService.h"

#include "model/JsonArrayCut.h"
#include "services/MoonService.h"
#include "services/OpenMeteoCache.h"
#include "services/OpenMeteoTime.h"
#include "services/ServiceError.h"

#include <QUrlQuery>

#include <cmath>

namespace {

constexpr double pi = 3.141592653589793;
constexpr double sinSixDegrees = 0.10452846326765346;

// An index past the end reads like a null entry, so a list shorter than the list of days is
// harmless.
template <class T>
std::optional<T> entry(const std::vector<std::optional<T>>& values, std::size_t i)
{
    return i < values.size() ? values[i] : std::nullopt;
}

} // namespace

QUrl AlmanacService::requestUrl(const Place& place)
{
    auto [url, query] = SkyFeed::openMeteoForecast(place.latitude, place.longitude);
    query.addQueryItem(QStringLiteral("daily"), QStringLiteral("sunrise,sunset,daylight_duration"));
    query.addQueryItem(QStringLiteral("timezone"), QStringLiteral("auto"));
    // Yesterday is asked for because dayLengthDelta compares today's length with the row before
    // it.
    query.addQueryItem(QStringLiteral("past_days"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("forecast_days"), QStringLiteral("2"));
    url.setQuery(query);
    return url;
}

AlmanacSnapshot AlmanacService::fetch(const Place& place, const SkyFeed::Clock& clock,
                                      const QTimeZone& systemZone)
{
    const QUrl url = requestUrl(place);
    if (!url.isValid())
        throw ServiceError::parse();
    QDateTime answered;
    const Response response =
        OpenMeteoCache::readShared(url, std::chrono::duration<double>(cacheSeconds),
                                   [&answered](const QByteArray& body, const QDateTime& at) {
                                       // The answer's time leaves the callback through this
                                       // captured variable, since the decoded Response has no room
                                       // for it.
                                       answered = at;
                                       return AlmanacService::response(body);
                                   });
    AlmanacSnapshot s = snapshot(place, response, SkyFeed::now(clock), systemZone);
    s.updated = OpenMeteoCache::answerTime(answered, s.updated);
    return s;
}

QByteArray AlmanacService::readPart(const QByteArray& body)
{
    return json::cutArrays(body, maxDays);
}

AlmanacService::Response AlmanacService::response(const QByteArray& body)
{
    return json::decodeBytes<Response>(readPart(body));
}

double AlmanacService::declination(int dayOfYear)
{
    // The cosine peaks about ten days before the year ends, giving the lowest sun. Day 172 gives
    // an angle near 179.4 degrees, so about +23.44 degrees, or 0.409 radians.
    return -23.44 * std::cos((dayOfYear + 10) * 6.283185307179586 / 365.24) * pi / 180;
}

std::optional<double> AlmanacService::hourAngleSeconds(double latitude, double declination,
                                                       double altitudeSine)
{
    const double phi = latitude * pi / 180;
    // Solves sin(altitude) = sin(phi) sin(delta) + cos(phi) cos(delta) cos(H) for cos(H).
    const double c = (altitudeSine - std::sin(phi) * std::sin(declination)) /
                     (std::cos(declination) * std::cos(phi));
    // Beyond 1 the sun never stands at that height on the day; the negated test also turns NaN
    // away before acos.
    if (!(std::fabs(c) <= 1))
        return std::nullopt;
    const double degrees = std::acos(c) * 180 / pi;
    // The sky turns 15 degrees an hour: 90 degrees is 6 hours, or 21600 seconds.
    return degrees / 15 * 3600;
}

AlmanacService::SunTimes AlmanacService::sunTimes(double latitude, int dayOfYear,
                                                  const QDateTime& sunrise, const QDateTime& sunset)
{
    const qint64 span = sunrise.msecsTo(sunset);
    const QDateTime noon = sunrise.addMSecs(span / 2);
    const double delta = declination(dayOfYear);
    const auto at = [&noon](double seconds) {
        return noon.addMSecs(qint64(std::llround(seconds * 1000)));
    };

    SunTimes times;
    // At the equator with declination 0 the angle is about 96 degrees, so first and last light
    // fall some 6 h 24 min either side of noon.
    if (const auto twilight = hourAngleSeconds(latitude, delta, -sinSixDegrees)) {
        times.firstLight = at(-*twilight);
        times.lastLight = at(*twilight);
    } else {
        times.firstLight = sunrise.addSecs(-1800);
        times.lastLight = sunset.addSecs(1800);
    }
    const auto golden = hourAngleSeconds(latitude, delta, sinSixDegrees);
    const QDateTime candidate = golden ? at(*golden) : sunset.addSecs(-3600);
    // The candidate is calculated while sunset comes from the forecast, so the two can disagree;
    // the earlier one wins.
    times.goldenStart = candidate > sunset ? sunset : candidate;
    return times;
}

AlmanacSnapshot AlmanacService::snapshot(const Place& place, const Response& response,
                                         const QDateTime& now, const QTimeZone& systemZone)
{
    QTimeZone zone = systemZone;
    if (response.timezone) {
        const QTimeZone named(response.timezone->toUtf8());
        // An absent or unknown zone name leaves the user's zone in force for the date match and
        // the wall-clock times below.
        if (named.isValid())
            zone = named;
    }

    const Daily& daily = response.daily;
    if (daily.time.empty())
        throw ServiceError::empty();
    const QString today = now.toTimeZone(zone).toString(QStringLiteral("yyyy-MM-dd"));
    // If no row carries today's date, the last row stands in.
    std::size_t i = daily.time.size() - 1;
    for (std::size_t k = 0; k < daily.time.size(); ++k) {
        if (daily.time[k] == today) {
            i = k;
            break;
        }
    }
    const auto riseText = entry(daily.sunrise, i);
    const auto setText = entry(daily.sunset, i);
    const auto sunrise = riseText ? OpenMeteoTime::wallClock(*riseText, zone) : std::nullopt;
    const auto sunset = setText ? OpenMeteoTime::wallClock(*setText, zone) : std::nullopt;
    if (!sunrise || !sunset)
        throw ServiceError::empty();

    const QDateTime noon = sunrise->addMSecs(sunrise->msecsTo(*sunset) / 2);
    const double length =
        entry(daily.daylightDuration, i).value_or(double(sunrise->secsTo(*sunset)));
    // Without a length for the day before, the current one is used, which makes the delta 0.
    const double previous = i > 0 ? entry(daily.daylightDuration, i - 1).value_or(length) : length;

    const QDateTime localNoon = noon.toTimeZone(systemZone);
    const SunTimes times =
        sunTimes(place.latitude, localNoon.date().dayOfYear(), *sunrise, *sunset);
    const MoonSnapshot moon = MoonService::snapshot(now, systemZone);

    AlmanacSnapshot s;
    s.placeName = place.name;
    s.timeZoneIdentifier = QString::fromUtf8(zone.id());
    // A midnight that is not a valid time in the user's zone gives way to solar noon.
    const QDateTime midnight(localNoon.date(), QTime(0, 0), systemZone);
    s.date = midnight.isValid() ? midnight : noon;
    s.firstLight = times.firstLight;
    s.sunrise = *sunrise;
    s.solarNoon = noon;
    s.sunset = *sunset;
    s.lastLight = times.lastLight;
    s.goldenStart = times.goldenStart;
    s.blueStart = *sunset;
    s.dayLength = length;
    s.dayLengthDelta = length - previous;
    s.moonName = moon.phaseName;
    s.moonIllumination = moon.illumination;
    s.updated = now;
    return s;
}
