/*
 * Builds the forecast request for a place, reads the answer through the shared Open-Meteo cache
 * and turns it into one weather snapshot. The cache hands the body and its answer time to a
 * callback, which decodes the JSON and passes the result on to the conversion. The temperature
 * unit is used twice, once in the query and once in the conversion; the conversion only rounds
 * numbers and labels the wind, so both must be given the same flag. No state is kept here between
 * calls.
 */
#include "services/WeatherService.h"

#include "model/JsonArrayCut.h"
#include "model/SaturatingInt.h"
#include "platform/MeasurementSystem.h"
#include "services/OpenMeteoCache.h"
#include "services/ServiceError.h"
#include "services/ServiceHosts.h"

#include <QDate>
#include <QStringList>
#include <QTime>
#include <QTimeZone>
#include <QUrlQuery>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Wind goes with the temperature's unit, except that British readers of Celsius count wind in
// miles per hour.
bool windInKilometres(bool celsius)
{
    return celsius && !MeasurementSystem::windInMilesPerHour();
}

// To the nearest whole number, halves away from zero; values beyond the range stop at its
// ends instead of overflowing.
qint64 rounded(double value)
{
    return saturating::fromDouble(std::round(value));
}

// Reads the first entry of a daily list, such as "2024-05-01T05:43", as a moment in the given
// zone. A missing or empty list, a text without exactly one T, or an invalid date or time gives no
// value.
std::optional<QDateTime> firstTime(const std::optional<std::vector<QString>>& texts,
                                   const QTimeZone& zone)
{
    if (!texts || texts->empty())
        return std::nullopt;
    // Date and time are read apart, so that a time this machine's clock skips still reads
    // in the place's zone.
    const QStringList parts = texts->front().split(QLatin1Char('T'));
    if (parts.size() != 2)
        return std::nullopt;
    const QDate date = QDate::fromString(parts[0], QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(parts[1], QStringLiteral("HH:mm"));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const QDateTime inZone(date, time, zone);
    if (!inZone.isValid())
        return std::nullopt;
    return inZone;
}

} // namespace

// Writes the shortest decimal text that reads back as the same double, without an exponent and
// independent of the locale. Whole degrees get a fraction: 52 is first written as "52" and
// returned as "52.0".
QString WeatherService::coordinateText(double degrees)
{
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, degrees, std::chars_format::fixed);
    // Fixed notation of a huge value can outgrow the buffer; four decimals are used then.
    if (result.ec != std::errc())
        return QString::number(degrees, 'f', 4);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    // Infinity and NaN have no point either, so they are excluded from the suffix.
    if (std::isfinite(degrees) && !text.contains(QLatin1Char('.')))
        text += QLatin1String(".0");
    return text;
}

QUrl WeatherService::requestUrl(const Place& place, bool celsius)
{
    QUrl url = ServiceHosts::url(QStringLiteral("openMeteoForecast"),
                                 QStringLiteral("https://api.open-meteo.com"),
                                 QStringLiteral("/v1/forecast"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("latitude"), coordinateText(place.latitude));
    query.addQueryItem(QStringLiteral("longitude"), coordinateText(place.longitude));
    query.addQueryItem(QStringLiteral("current"),
                       QStringLiteral("temperature_2m,apparent_temperature,weather_code,"
                                      "wind_speed_10m,relative_humidity_2m,uv_index"));
    query.addQueryItem(QStringLiteral("daily"),
                       QStringLiteral("weather_code,temperature_2m_max,temperature_2m_min,"
                                      "sunrise,sunset"));
    // With "auto" the provider takes the zone from the coordinates, so days, sunrise and sunset
    // come in the place's local time.
    query.addQueryItem(QStringLiteral("timezone"), QStringLiteral("auto"));
    query.addQueryItem(QStringLiteral("temperature_unit"),
                       celsius ? QStringLiteral("celsius") : QStringLiteral("fahrenheit"));
    // The wind label in the snapshot comes from the same helper, which keeps number and label in
    // step.
    query.addQueryItem(QStringLiteral("wind_speed_unit"),
                       windInKilometres(celsius) ? QStringLiteral("kmh") : QStringLiteral("mph"));
    query.addQueryItem(QStringLiteral("forecast_days"), QStringLiteral("7"));
    url.setQuery(query);
    return url;
}

WeatherSnapshot WeatherService::fetch(const Place& place, bool celsius,
                                      std::chrono::duration<double> cacheTTL)
{
    const QUrl url = requestUrl(place, celsius);
    if (!url.isValid() || url.host().isEmpty())
        throw ServiceError::parse();
    // The forecast is as old as the provider's answer, whichever cache it comes from.
    return OpenMeteoCache::readShared(
        url, cacheTTL, [celsius](const QByteArray& body, const QDateTime& answered) {
            return snapshot(body, celsius,
                            OpenMeteoCache::answerTime(answered, QDateTime::currentDateTimeUtc()));
        });
}

WeatherSnapshot WeatherService::snapshot(const QByteArray& body, bool celsius, const QDateTime& now)
{
    return snapshot(json::decodeBytesCut<Response>(body, maxDays), celsius, now);
}

WeatherSnapshot WeatherService::snapshot(const Response& response, bool celsius,
                                         const QDateTime& now)
{
    const Response::Daily& daily = response.daily;
    // The daily lists run in parallel by index, so the shortest one sets the bound: seven dates
    // with six highs give at most six days.
    const std::size_t count =
        std::min({daily.time.size(), daily.weatherCode.size(), daily.temperature2mMax.size(),
                  daily.temperature2mMin.size()});
    std::vector<DayForecast> days;
    // An entry with an unreadable date is skipped and does not count towards maxDays.
    for (std::size_t i = 0; i < count && days.size() < maxDays; ++i) {
        const QDate date = QDate::fromString(daily.time[i], QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid())
            continue;
        DayForecast day;
        // Midnight on this machine's clock (the first moment of the day where a change of
        // clocks skips midnight).
        day.date = date.startOfDay(Qt::LocalTime);
        day.code = daily.weatherCode[i];
        day.high = rounded(daily.temperature2mMax[i]);
        day.low = rounded(daily.temperature2mMin[i]);
        days.push_back(day);
    }
    // The high and low below are taken from the first day, so the list must not be empty past this
    // point.
    if (days.empty())
        throw ServiceError::empty();

    // This machine's zone stands in when the answer names none or one that Qt does not know.
    QTimeZone zone = QTimeZone::systemTimeZone();
    if (response.timezone) {
        const QTimeZone named(response.timezone->toUtf8());
        if (named.isValid())
            zone = named;
    }

    const Response::Current& current = response.current;
    WeatherSnapshot snapshot;
    snapshot.temp = rounded(current.temperature2m);
    snapshot.feels = rounded(current.apparentTemperature);
    snapshot.code = current.weatherCode;
    snapshot.high = days.front().high;
    snapshot.low = days.front().low;
    snapshot.humidity = current.relativeHumidity2m;
    snapshot.windValue = rounded(current.windSpeed10m);
    snapshot.windUnit = windInKilometres(celsius) ? QStringLiteral("km/h") : QStringLiteral("mph");
    if (current.uvIndex)
        snapshot.uvIndex = rounded(*current.uvIndex);
    // Moved only after the first day's high and low have been read.
    snapshot.days = std::move(days);
    snapshot.sunrise = firstTime(daily.sunrise, zone);
    snapshot.sunset = firstTime(daily.sunset, zone);
    snapshot.timeZoneIdentifier = response.timezone;
    snapshot.updated = now;
    return snapshot;
}

// A cached answer lives for 80 percent of the refresh interval, so it has run out when the next
// refresh is due. The interval is held to 300 to 3600 seconds, or 900 when unset: 900 gives 720,
// and 60 is raised to 300 and gives 240.
std::chrono::duration<double> WeatherService::widgetCacheTTL(std::optional<qint64> refreshSeconds)
{
    const double interval =
        refreshSeconds ? double(std::clamp<qint64>(*refreshSeconds, 300, 3600)) : 900.0;
    return std::chrono::duration<double>(std::max(0.8 * interval, 30.0));
}

// The same share without limits on the interval, so here the floor matters: 600 gives 480, while
// 20 would give 16 and is raised to 30.
std::chrono::duration<double> WeatherService::headerCacheTTL(double refreshSeconds)
{
    return std::chrono::duration<double>(std::max(0.8 * refreshSeconds, 30.0));
}
