/*
 * Describes the four weather-map kinds to the KindRegistry: their titles, symbols, section and
 * refresh settings, and how their data is got. Each descriptor is a local in its own block and is
 * moved into the registry at the end of it. The lambdas stored in it run later: fetch turns a
 * widget's spec into a payload, and onboardingConfig fits a widget to the place or the unit chosen
 * at setup. The radar has no fetch, as its tile loads the frames itself.
 */
#include "WeatherMapsKinds.h"

#include "model/KindRegistry.h"
#include "store/DashboardEdits.h"
#include "store/FetchDispatcher.h"
#include "widgets/weathermaps/SeismicService.h"
#include "widgets/weathermaps/TemperatureMapService.h"
#include "widgets/weathermaps/YearPlaxaService.h"

void registerWeatherMapsKinds()
{
    {
        // The kind given here has to match the one registered in WeatherMapsKindLooks.cpp, since
        // the two entries describe the same widget.
        KindDescriptor kind(WidgetKind::yearPlaxa, QStringLiteral("Year Plaxa"),
                            QStringLiteral("square.grid.3x3.fill"),
                            QStringLiteral("A year of daily highs stitched into a grid."));
        kind.refreshInterval = 21600;
        kind.hasPayload = true;
        kind.cached = true;
        kind.sectionGroup = QStringLiteral("Briefing & Sky");
        kind.span = 6;
        // The return type is spelled out because a braced list gives a lambda nothing to deduce
        // from. context.now() is called inside the body, so each fetch works with its own time and
        // not with that of the registration.
        kind.fetch = [](const WidgetSpec& spec, const FetchContext& context) -> WidgetPayload {
            const WidgetConfig config = spec.config.value_or(WidgetConfig{});
            // The year is passed on as stored, possibly unset or out of range;
            // YearPlaxaService::effectiveYear settles it. An unset comparison counts as off.
            return {YearPlaxaService::fetch(
                FetchDispatcher::homePlace(config, context),
                FetchDispatcher::homeCelsius(config.usesCelsius, context), config.yearPlaxaYear,
                config.compareWithPreviousYear.value_or(false), context.now(), context.timeZone)};
        };
        kind.onboardingConfig = [](const WidgetSpec& widget, const Place& place, bool,
                                   const std::optional<Place>& replaced) {
            return DashboardEdits::withOnboardingPlace(widget, place, replaced);
        };
        // The descriptor is moved from here on, so every field has to be set above this line.
        KindRegistry::add(std::move(kind));
    }
    {
        KindDescriptor kind(
            WidgetKind::temperatureMap, QStringLiteral("Temperature Map"),
            QStringLiteral("thermometer.sun.fill"),
            QStringLiteral("Highs, lows, or current temperatures across a region."));
        kind.refreshInterval = 3600;
        kind.hasPayload = true;
        kind.cached = true;
        kind.sectionGroup = QStringLiteral("Briefing & Sky");
        kind.span = 8;
        kind.fetch = [](const WidgetSpec& spec, const FetchContext& context) -> WidgetPayload {
            const WidgetConfig config = spec.config.value_or(WidgetConfig{});
            // The widget's own unit or the home unit; usesCelsius is not read.
            const TemperatureMapConfig map = config.temperatureMap.value_or(TemperatureMapConfig{});
            // The region is passed twice: once for the map itself and once to effectiveCities,
            // which works out the cities for that region.
            return {TemperatureMapService::fetch(map.region, map.metric,
                                                 FetchDispatcher::homeCelsius(map.celsius, context),
                                                 map.effectiveCities(map.region))};
        };
        // Only the unit matters to this kind, so both place arguments are ignored. The return type
        // is needed because one path returns nullopt and the other a config.
        kind.onboardingConfig = [](const WidgetSpec& widget, const Place&, bool celsius,
                                   const std::optional<Place>&) -> std::optional<WidgetConfig> {
            WidgetConfig config = widget.config.value_or(WidgetConfig{});
            // With Celsius stored and Celsius chosen there is nothing to change, hence nullopt;
            // with Fahrenheit chosen a changed copy is returned. A widget without a map config
            // does not stop here, so it gets one with the unit written into it.
            if (config.temperatureMap && config.temperatureMap->celsius == celsius)
                return std::nullopt;
            if (!config.temperatureMap)
                config.temperatureMap = TemperatureMapConfig{};
            config.temperatureMap->celsius = celsius;
            return config;
        };
        KindRegistry::add(std::move(kind));
    }
    {
        KindDescriptor kind(
            WidgetKind::radar, QStringLiteral("Radar"),
            QStringLiteral("dot.radiowaves.left.and.right"),
            QStringLiteral(
                "Animated precipitation radar for the past two hours, centered on your place."));
        // No refresh interval, payload or cache flag is set, in keeping with the lack of a fetch.
        kind.sectionGroup = QStringLiteral("Briefing & Sky");
        kind.span = 6;
        // The radar keeps its place inside its own config, so this cannot go through
        // withOnboardingPlace as the year grid does.
        kind.onboardingConfig =
            [](const WidgetSpec& widget, const Place& place, bool,
               const std::optional<Place>& replaced) -> std::optional<WidgetConfig> {
            WidgetConfig config = widget.config.value_or(WidgetConfig{});
            RadarConfig radar = config.radar.value_or(RadarConfig::defaultConfig());
            // takesPlace decides from the radar's present place, the new one and the one being
            // replaced. When it refuses, nullopt leaves the widget as it is.
            if (!DashboardEdits::takesPlace(radar.place, place, replaced))
                return std::nullopt;
            radar.place = place;
            // radar is a copy, so it has to be written back. A widget that had no radar config
            // thereby stores the defaults along with the place.
            config.radar = radar;
            return config;
        };
        KindRegistry::add(std::move(kind));
    }
    {
        KindDescriptor kind(
            WidgetKind::seismicPulse, QStringLiteral("Seismic Pulse"),
            QStringLiteral("waveform.path.ecg"),
            QStringLiteral(
                "Live USGS earthquakes on a dark world map with pulsing magnitude rings."));
        kind.refreshInterval = 180;
        kind.hasPayload = true;
        kind.cached = true;
        kind.sectionGroup = QStringLiteral("Briefing & Sky");
        kind.span = 6;
        kind.fetch = [](const WidgetSpec& spec, const FetchContext& context) -> WidgetPayload {
            const WidgetConfig config = spec.config.value_or(WidgetConfig{});
            // The home place goes along with the feed settings; a widget without a seismic config
            // is fetched with a default one.
            return {SeismicService::fetch(config.seismic.value_or(SeismicConfig{}),
                                          FetchDispatcher::homePlace(config, context))};
        };
        kind.onboardingConfig = [](const WidgetSpec& widget, const Place& place, bool,
                                   const std::optional<Place>& replaced) {
            return DashboardEdits::withOnboardingPlace(widget, place, replaced);
        };
        KindRegistry::add(std::move(kind));
    }
}
