#pragma once

#include "model/JsonCoder.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The sun's and the moon's day at one place. Every time is shown in the zone that
// timeZoneIdentifier names.
struct AlmanacSnapshot {
    QString placeName;
    QString timeZoneIdentifier;
    QDateTime date; // local midnight at the start of the day described
    std::optional<QDateTime> firstLight;
    std::optional<QDateTime> sunrise;
    std::optional<QDateTime> solarNoon;
    std::optional<QDateTime> sunset;
    std::optional<QDateTime> lastLight;
    std::optional<QDateTime> goldenStart;
    std::optional<QDateTime> blueStart;
    double dayLength = 0;      // seconds
    double dayLengthDelta = 0; // seconds, positive while days lengthen
    QString moonName;
    double moonIllumination = 0;
    QDateTime updated;

    // Today's day length minus yesterday's; 0 when yesterday's is not known.
    static double dayLengthDeltaFor(double dayLength, std::optional<double> yesterday)
    {
        return yesterday ? dayLength - *yesterday : 0.0;
    }

    template <class V> void codec(V& v)
    {
        v.field("placeName", placeName);
        v.field("timeZoneIdentifier", timeZoneIdentifier);
        v.field("date", date);
        v.field("firstLight", firstLight);
        v.field("sunrise", sunrise);
        v.field("solarNoon", solarNoon);
        v.field("sunset", sunset);
        v.field("lastLight", lastLight);
        v.field("goldenStart", goldenStart);
        v.field("blueStart", blueStart);
        v.field("dayLength", dayLength);
        v.field("dayLengthDelta", dayLengthDelta);
        v.field("moonName", moonName);
        v.field("moonIllumination", moonIllumination);
        v.field("updated", updated);
    }
};
