#pragma once

#include "model/Place.h"
#include "model/WidgetConfig.h"
#include "model/WidgetPayload.h"
#include "model/WidgetSpecification.h"

#include <QDate>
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
    // they are now, with the system clock. Main thread only.
    static FetchContext current();
};

// Turns a placed widget into fresh data: reads the widget's settings slot of its family,
// fills in the family's defaults, calls the family's service (or computes the value for the
// local families) and wraps the result in the payload alternative of the widget's kind.
// Stateless; several loads may run it at the same time.
class FetchDispatcher {
public:
    FetchDispatcher() = delete;

    // Blocks; call it on a worker thread. Throws what the service throws, unchanged.
    // Kinds without fetched data throw ServiceError::empty ("No data available right now.").
    static WidgetPayload fetch(const WidgetSpec& spec, const FetchContext& context);

    // San Francisco: where a widget is when neither it nor the header names a place.
    static const Place& fallbackPlace();

    // Weather and air quality: the widget's place, else the fallback place.
    static Place widgetPlace(const WidgetConfig& config);
    // Year grid, aircraft, aurora, almanac and earthquakes: the widget's place, else the
    // header's home place, else the fallback place.
    static Place homePlace(const WidgetConfig& config, const FetchContext& context);

    // Weather: the widget's usesCelsius, else the locale's measurement system.
    static bool widgetCelsius(const WidgetConfig& config, const FetchContext& context);
    // Year grid and temperature map: the widget's own unit setting, else the header's unit,
    // else the locale's measurement system.
    static bool homeCelsius(std::optional<bool> widgetUnit, const FetchContext& context);

    // How many processes the system widget lists: its setting brought into 4...6, 6 without.
    static int processLimit(const WidgetConfig& config);

    // The word-of-the-day position in a deck of `count` words (0 ... count - 1) on `day`:
    // the day of the year, the year and the offset together, so that the word changes at
    // midnight and every widget with the same deck and offset shows the same one.
    static qint64 wordOfDayIndex(const QDate& day, qint64 offset, qint64 count);
};
