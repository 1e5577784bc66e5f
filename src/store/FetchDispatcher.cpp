/*
 * Settles the place, unit, process count and word position a load needs, and runs the fetch
 * registered for the widget's kind. FetchContext::current() gathers the shared settings once per
 * context, so helpers given the same context agree with one another. Each helper goes from the
 * most specific setting to the broadest.
 */
#include "FetchDispatcher.h"

#include "model/KindRegistry.h"
#include "platform/HeaderStatusSettings.h"
#include "platform/MeasurementSystem.h"
#include "platform/SystemTimeZone.h"
#include "services/ServiceError.h"

#include <QLocale>

#include <algorithm>

FetchContext FetchContext::current()
{
    // Every member given, so the zone is not looked up again by its default: each lookup
    // reads three files, and loads start every few seconds.
    return FetchContext{
        .headerPlace = HeaderStatusSettings::place(),
        .headerCelsius = HeaderStatusSettings::celsius(),
        .localeCelsius = MeasurementSystem::usesCelsius(),
        .timeZone = SystemTimeZone::zone(),
        .clock = {},
    };
}

const Place& FetchDispatcher::fallbackPlace()
{
    // Built once on the first call, which the language guards, so loads on several threads can
    // share the reference.
    static const Place place{QStringLiteral("San Francisco"), 37.7749, -122.4194};
    return place;
}

Place FetchDispatcher::widgetPlace(const WidgetConfig& config)
{
    return config.place.value_or(fallbackPlace());
}

Place FetchDispatcher::homePlace(const WidgetConfig& config, const FetchContext& context)
{
    if (config.place)
        return *config.place;
    return context.headerPlace.value_or(fallbackPlace());
}

bool FetchDispatcher::widgetCelsius(const WidgetConfig& config, const FetchContext& context)
{
    return config.usesCelsius.value_or(context.localeCelsius);
}

bool FetchDispatcher::homeCelsius(std::optional<bool> widgetUnit, const FetchContext& context)
{
    // Tests presence, not truth: a stored false still wins over a header set to true.
    if (widgetUnit)
        return *widgetUnit;
    return context.headerCelsius.value_or(context.localeCelsius);
}

int FetchDispatcher::processLimit(const WidgetConfig& config)
{
    const qint64 count = config.system ? config.system->processCount : 6;
    // Clamped as 64 bits before narrowing, so a huge stored count gives 6 and not a wrapped int.
    return int(std::clamp<qint64>(count, 4, 6));
}

qint64 FetchDispatcher::wordOfDayIndex(const QDate& day, qint64 offset, qint64 count)
{
    if (count <= 0)
        return 0;
    const qint64 dayOfYear = day.isValid() ? day.dayOfYear() : 1;
    const qint64 year = day.isValid() ? day.year() : 0;
    // The second modulo lifts a negative remainder into range: 1 January 2025, offset -2028 and 10
    // words give 0 + 2025 - 2028 = -3, then 7.
    return ((dayOfYear - 1 + year + offset) % count + count) % count;
}

WidgetPayload FetchDispatcher::fetch(const WidgetSpec& spec, const FetchContext& context)
{
    const KindDescriptor& descriptor = KindRegistry::descriptor(spec.kind);
    // Kinds that keep their content in the tile or in their own settings: nothing to fetch.
    if (!descriptor.fetch)
        throw ServiceError::empty();
    return descriptor.fetch(spec, context);
}
