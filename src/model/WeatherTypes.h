#pragma once

#include "model/JsonCoder.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// One day of the outlook; told apart from its neighbours by its date alone.
struct DayForecast {
    QDateTime date; // start of the day in the local time zone at the time of the fetch
    qint64 code = 0;
    qint64 high = 0;
    qint64 low = 0;

    const QDateTime& id() const { return date; }

    template <class V> void codec(V& v)
    {
        v.field("date", date);
        v.field("code", code);
        v.field("high", high);
        v.field("low", low);
    }
};

// Current conditions and the outlook of one place. The temperature unit is not stored: readers
// take it from the widget's settings; only windUnit carries it as text.
struct WeatherSnapshot {
    qint64 temp = 0;
    qint64 feels = 0;
    qint64 code = 0;
    qint64 high = 0; // equals days.front().high
    qint64 low = 0;  // equals days.front().low
    qint64 humidity = 0;
    qint64 windValue = 0;
    QString windUnit; // "km/h" or "mph"
    std::optional<qint64> uvIndex;
    std::vector<DayForecast> days; // at most seven, today first
    std::optional<QDateTime> sunrise;
    std::optional<QDateTime> sunset;
    std::optional<QString> timeZoneIdentifier;
    QDateTime updated;

    template <class V> void codec(V& v)
    {
        v.field("temp", temp);
        v.field("feels", feels);
        v.field("code", code);
        v.field("high", high);
        v.field("low", low);
        v.field("humidity", humidity);
        v.field("windValue", windValue);
        v.field("windUnit", windUnit);
        v.field("uvIndex", uvIndex);
        v.field("days", days);
        v.field("sunrise", sunrise);
        v.field("sunset", sunset);
        v.field("timeZoneIdentifier", timeZoneIdentifier);
        v.field("updated", updated);
    }
};

// Which tile a weather widget shows; a widget without a stored layout shows `forecast`.
enum class WeatherLayout { classic, forecast };
VANTOBEL_JSON_ENUM(WeatherLayout, classic, forecast)

// The refresh presets that the weather settings offer.
namespace WeatherRefreshCadence {

inline constexpr std::array<qint64, 4> options{300, 900, 1800, 3600};
inline constexpr std::array<const char*, 4> titles{"5 minutes", "15 minutes", "30 minutes",
                                                   "1 hour"};

// The row (0 to 3) of the preset that a stored number of seconds shows as: the nearest one
// after clamping to 300...3600, the shorter one on a tie.
int index(qint64 seconds);

// The seconds an editor stores for a selected row; rows outside 0...3 take the nearest end.
qint64 option(int row);

} // namespace WeatherRefreshCadence
