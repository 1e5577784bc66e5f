#pragma once

#include <QLocale>

// The units the locale's people read, where no setting of the user's names one. Only the US
// system means Fahrenheit and inches; the metric system and the UK's read Celsius and
// millimetres, and the UK's gives wind in miles per hour.
class MeasurementSystem {
public:
    MeasurementSystem() = delete;

    // Celsius (and millimetres) for the locale.
    static bool usesCelsius(const QLocale& locale = QLocale());
    // Wind in miles per hour beside temperatures in Celsius: the UK's way (elsewhere wind
    // follows the temperature's unit).
    static bool windInMilesPerHour(const QLocale& locale = QLocale());
};
