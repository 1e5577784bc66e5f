#pragma once

#include "model/HoroscopeTypes.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Today's horoscope of a sign from the daily-horoscope web service ("horoscopeApp" in
// ServiceHosts), joined with the moon and the planet of the weekday worked out here. Blocks:
// worker threads only.
class HoroscopeService {
public:
    HoroscopeService() = delete;

    static constexpr const char* hostName = "horoscopeApp";
    static constexpr const char* defaultBase = "https://horoscope-app-api.vercel.app";

    // Throws ServiceError (status, empty), NetError or json::DecodeError.
    static HoroscopeSnapshot fetch(ZodiacSign sign,
                                   const QDateTime& now = QDateTime::currentDateTime());
    // The snapshot of one answer body; the same errors but no transport ones.
    static HoroscopeSnapshot parse(ZodiacSign sign, const QByteArray& body, const QDateTime& now);

    struct PlanetaryDay {
        QString name;
        QString theme;
    };
    // By the weekday of `date` in its own time zone.
    static PlanetaryDay planetaryDay(const QDateTime& date);
    // "Monday, June 3" in English, in the date's own time zone.
    static QString localDateText(const QDateTime& date);
};
