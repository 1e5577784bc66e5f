#pragma once

#include "model/JsonCoder.h"
#include "model/Place.h"
#include "model/WeatherTypes.h"

#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>
#include <vector>

// Current conditions and the week's outlook of a place from the Open-Meteo forecast API, read
// through OpenMeteoCache. Blocks; runs on a worker thread.
class WeatherService {
public:
    WeatherService() = delete;

    // The forecast API's reply, as far as the snapshot needs it.
    struct Response {
        struct Current {
            double temperature2m = 0;
            double apparentTemperature = 0;
            qint64 weatherCode = 0;
            double windSpeed10m = 0;
            qint64 relativeHumidity2m = 0;
            std::optional<double> uvIndex;

            template <class V> void codec(V& v)
            {
                v.field("temperature_2m", temperature2m);
                v.field("apparent_temperature", apparentTemperature);
                v.field("weather_code", weatherCode);
                v.field("wind_speed_10m", windSpeed10m);
                v.field("relative_humidity_2m", relativeHumidity2m);
                v.field("uv_index", uvIndex);
            }
        };
        // Parallel arrays, one element per day.
        struct Daily {
            std::vector<QString> time; // "yyyy-MM-dd"
            std::vector<qint64> weatherCode;
            std::vector<double> temperature2mMax;
            std::vector<double> temperature2mMin;
            std::optional<std::vector<QString>> sunrise; // "yyyy-MM-ddTHH:mm", place's zone
            std::optional<std::vector<QString>> sunset;

            template <class V> void codec(V& v)
            {
                v.field("time", time);
                v.field("weather_code", weatherCode);
                v.field("temperature_2m_max", temperature2mMax);
                v.field("temperature_2m_min", temperature2mMin);
                v.field("sunrise", sunrise);
                v.field("sunset", sunset);
            }
        };

        Current current;
        Daily daily;
        std::optional<QString> timezone; // IANA name

        template <class V> void codec(V& v)
        {
            v.field("current", current);
            v.field("daily", daily);
            v.field("timezone", timezone);
        }
    };

    // The snapshot of the place: Celsius and km/h when celsius is true, else Fahrenheit and
    // mph. A cached body younger than cacheTTL serves. Throws ServiceError::parse when no
    // request can be built, ServiceError::empty when no forecast day reads, json::DecodeError
    // for a body of another shape, and what the cache and Net throw.
    static WeatherSnapshot fetch(const Place& place, bool celsius,
                                 std::chrono::duration<double> cacheTTL);

    // The request fetch() sends.
    static QUrl requestUrl(const Place& place, bool celsius);

    // The snapshot a decoded response gives, built at `now`.
    static WeatherSnapshot snapshot(const Response& response, bool celsius, const QDateTime& now);
    // The most days a snapshot keeps: the request asks for a week, and a reply of far more
    // keeps what a tile can show, so that it never costs the cache or the window more than a
    // real one.
    static constexpr std::size_t maxDays = 16;

    // The snapshot a reply body gives, built at `now`; throws as fetch() does for the body.
    // The body is read only as far as the days kept.
    static WeatherSnapshot snapshot(const QByteArray& body, bool celsius, const QDateTime& now);

    // The cache lifetime for a weather widget: 0.8 of its refresh interval (the stored
    // seconds bounded to 300...3600, 900 when none is stored), so that a scheduled refresh
    // always finds the body expired.
    static std::chrono::duration<double> widgetCacheTTL(std::optional<qint64> refreshSeconds);
    // The cache lifetime for the header's home place: 0.8 of its refresh interval, at least
    // 30 seconds.
    static std::chrono::duration<double> headerCacheTTL(double refreshSeconds);

    // A coordinate as the forecast API receives it: the shortest decimal text that reads
    // back as the same number, whole numbers with one decimal ("52.52", "13.0").
    static QString coordinateText(double degrees);
};
