#pragma once

#include "model/AlmanacTypes.h"
#include "model/Place.h"
#include "widgets/sky/SkyFeed.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <QUrl>

#include <cstddef>
#include <optional>
#include <vector>

// The light of one day at a place: sunrise and sunset from the Open-Meteo forecast (through
// the shared cache), twilight and golden hour worked out here from the sun's declination, and
// the moon. Blocks; worker threads only.
class AlmanacService {
public:
    AlmanacService() = delete;

    // The forecast's daily arrays, oldest first: yesterday, today and tomorrow.
    struct Daily {
        std::vector<QString> time;
        std::vector<std::optional<QString>> sunrise;
        std::vector<std::optional<QString>> sunset;
        std::vector<std::optional<double>> daylightDuration;

        template <class V> void codec(V& v)
        {
            v.field("time", time);
            v.field("sunrise", sunrise);
            v.field("sunset", sunset);
            v.field("daylight_duration", daylightDuration);
        }
    };
    struct Response {
        Daily daily;
        std::optional<QString> timezone;

        template <class V> void codec(V& v)
        {
            v.field("daily", daily);
            v.field("timezone", timezone);
        }
    };

    // The snapshot for the place now. `systemZone` is the user's zone: it places the day of
    // the year and the almanac's midnight. Throws ServiceError::empty when the forecast has
    // no usable sunrise and sunset for the day, and what the cache or the decoder throws.
    static AlmanacSnapshot fetch(const Place& place, const SkyFeed::Clock& clock = {},
                                 const QTimeZone& systemZone = QTimeZone::systemTimeZone());

    static QUrl requestUrl(const Place& place);
    // The part of an answer that is decoded: its daily lists cut to the days asked for and a
    // few more, however long the answer is.
    static QByteArray readPart(const QByteArray& body);
    static constexpr std::size_t maxDays = 8;
    // An answer decoded from its readPart; throws the decoder's errors.
    static Response response(const QByteArray& body);
    // The snapshot of a decoded forecast at `now`. Pure apart from the moon arithmetic.
    static AlmanacSnapshot snapshot(const Place& place, const Response& response,
                                    const QDateTime& now, const QTimeZone& systemZone);

    // The sun's declination in radians on a day of the year (1 January is 1).
    static double declination(int dayOfYear);
    // The hour angle in seconds from solar noon at which the sun stands at `altitudeSine`
    // (the sine of its altitude), or nothing when it never gets there that day.
    static std::optional<double> hourAngleSeconds(double latitude, double declination,
                                                  double altitudeSine);

    struct SunTimes {
        QDateTime firstLight, lastLight, goldenStart;
    };
    // First and last light (6° below the horizon) and the golden hour's start (6° above),
    // with the fallbacks for days when the sun never reaches those heights: half an hour
    // around sunrise and sunset, and an hour before sunset. Never later than sunset.
    static SunTimes sunTimes(double latitude, int dayOfYear, const QDateTime& sunrise,
                             const QDateTime& sunset);

    static constexpr double cacheSeconds = 3300;
};
