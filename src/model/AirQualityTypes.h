#pragma once

#include "model/JsonCoder.h"
#include "model/PollenTypes.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// The air at one place at one moment, with its recent trend and the best pollen reading.
struct AirQualitySnapshot {
    qint64 aqi = 0; // US AQI
    QString category;
    double pm25 = 0;
    double pm10 = 0;
    double ozone = 0;
    double no2 = 0;
    // Hourly US AQI of the last 24 hours, oldest first; an hour without a reading is null.
    std::optional<std::vector<std::optional<double>>> trend;
    std::optional<PollenSnapshot> pollen;
    QDateTime updated;

    // The band of an index as `category` holds it.
    static QString categoryFor(qint64 aqi);

    template <class V> void codec(V& v)
    {
        v.field("aqi", aqi);
        v.field("category", category);
        v.field("pm25", pm25);
        v.field("pm10", pm10);
        v.field("ozone", ozone);
        v.field("no2", no2);
        v.field("trend", trend);
        v.field("pollen", pollen);
        v.field("updated", updated);
    }
};
