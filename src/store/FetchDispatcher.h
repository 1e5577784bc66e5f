#pragma once

#include "model/FetchContext.h"
#include "model/Place.h"
#include "model/WidgetConfig.h"
#include "model/WidgetPayload.h"
#include "model/WidgetSpecification.h"

#include <QDate>

#include <optional>

// Turns a placed widget into fresh data through the fetch its kind registered, and holds the
// defaults the families' fetches share (places, units, counts). Stateless; several loads may
// run it at the same time.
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
