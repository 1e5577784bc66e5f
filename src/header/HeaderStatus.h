#pragma once

#include "model/AirQualityTypes.h"
#include "model/MoonTypes.h"
#include "model/NetworkTypes.h"
#include "model/WeatherTypes.h"

#include <QString>
#include <QTimeZone>

#include <optional>

// What the header capsule shows: the home place and the last good reading of each part.
struct HeaderStatus {
    QString placeName;
    double latitude = 0;
    double longitude = 0;
    std::optional<WeatherSnapshot> weather;
    std::optional<MoonSnapshot> moon;
    std::optional<AirQualitySnapshot> air;
    std::optional<NetworkSnapshot> network;
    // The last weather refresh got no weather or no air quality.
    bool stale = false;
};

// The time zone the weather's place keeps, when it names one that exists; else the system's.
QTimeZone weatherTimeZone(const std::optional<WeatherSnapshot>& weather);
