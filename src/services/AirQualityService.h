#pragma once

#include "model/AirQualityTypes.h"
#include "model/Place.h"

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>

#include <chrono>
#include <cstddef>
#include <functional>

// The air at a place from the Open-Meteo air-quality API, through the shared Open-Meteo
// response cache, with the best pollen reading the user has set up: Ambee when an API key is
// stored, else the pollen-forecast site when a ZIP code is stored, else the pollen species of
// the same Open-Meteo answer. Blocks (the pollen providers are asked in turn and never
// cached); run it on a worker thread.
class AirQualityService {
public:
    // The clock and the computer's time zone, which the hourly trend's window depends on.
    struct Clock {
        std::function<QDateTime()> now;
        QTimeZone zone;
    };

    AirQualityService() = delete;

    // Throws ServiceError::parse when no address can be formed, ServiceError::empty when the
    // answer has no current US AQI, and whatever the cache, Net and the JSON decoder throw.
    // Failures of the pollen providers never reach the caller.
    static AirQualitySnapshot fetch(const Place& place, std::chrono::seconds cacheTTL);
    static AirQualitySnapshot fetch(const Place& place, std::chrono::seconds cacheTTL,
                                    const Clock& clock);

    // The snapshot of an answer, with the Open-Meteo pollen reading; throws as fetch does.
    static AirQualitySnapshot snapshot(const QByteArray& body, const Clock& clock);
    // The part of an answer that is decoded: its hourly lists cut to the hours asked for
    // (yesterday and today) and a day more, however long the answer is.
    static QByteArray readPart(const QByteArray& body);
    static constexpr std::size_t maxHours = 72;
};
