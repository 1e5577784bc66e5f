/*
 * Derives units from QLocale's measurement system; a UK locale answers true to both questions.
 */
#include "MeasurementSystem.h"

bool MeasurementSystem::usesCelsius(const QLocale& locale)
{
    return locale.measurementSystem() != QLocale::ImperialUSSystem;
}

bool MeasurementSystem::windInMilesPerHour(const QLocale& locale)
{
    return locale.measurementSystem() == QLocale::ImperialUKSystem;
}
