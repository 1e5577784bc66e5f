#pragma once

#include "model/Place.h"

#include <QDateTime>
#include <QTimeZone>

#include <functional>
#include <optional>

// What the dispatch reads of the application's settings and surroundings, taken on the main
// thread when a load starts, so that a worker never reads the user defaults behind the
// settings windows' back.
struct FetchContext {
    std::optional<Place> headerPlace;                 // the header's home place, when one is stored
    std::optional<bool> headerCelsius;                // the header's unit, when one is stored
    bool localeCelsius = true;                        // whether the locale measures in metric units
    QTimeZone timeZone = QTimeZone::systemTimeZone(); // the user's days and years
    // The time for the local families and for the services that take a clock; empty: the
    // system clock. Called on the worker thread, so it must be safe there.
    std::function<QDateTime()> clock;

    QDateTime now() const { return clock ? clock() : QDateTime::currentDateTime(); }

    // The header preferences, the locale's measurement system and the system's time zone as
    // they are now, with the system clock. Main thread only; defined in the store, which
    // reads the header settings.
    static FetchContext current();
};
