/*
 * Tells the dashboard how to show and edit the four weather-map widgets. One registration function
 * hands KindLooks an entry per kind, and the function pointers in it lead to the builders,
 * updaters and editors. A builder makes a new tile from the payload in its input and gives null
 * when that payload is absent; the radar alone reads no payload. An updater instead tries to put a
 * new record on a tile that already stands. Editors start from the stored config, with defaults
 * for the parts that are not set.
 */
#include "WeatherMapsKindLooks.h"

#include "look/IconButton.h"
#include "look/KindLooks.h"
#include "platform/HeaderStatusSettings.h"
#include "store/FetchDispatcher.h"
#include "tiles/WeatherEditor.h"
#include "widgets/weathermaps/RadarEditor.h"
#include "widgets/weathermaps/RadarTile.h"
#include "widgets/weathermaps/SeismicEditor.h"
#include "widgets/weathermaps/SeismicPulseTile.h"
#include "widgets/weathermaps/SeismicSeenStore.h"
#include "widgets/weathermaps/TemperatureMapEditor.h"
#include "widgets/weathermaps/TemperatureMapService.h"
#include "widgets/weathermaps/TemperatureMapTile.h"
#include "widgets/weathermaps/YearPlaxaEditor.h"
#include "widgets/weathermaps/YearPlaxaTile.h"

namespace {

// A preview has no widget to store a year in: its year buttons are disabled.
TileView* buildYearPlaxa(const TileInput& in)
{
    const auto* year = in.payload<YearPlaxaSnapshot>();
    if (!year)
        return nullptr;
    auto* tile = new YearPlaxaTile(*year);
    if (in.preview) {
        tile->previousYearButton()->setEnabled(false);
        tile->nextYearButton()->setEnabled(false);
        // Leaving here keeps onYearChange unset, so a preview has no path to the host.
        return tile;
    }
    // The id is copied out because the callback runs on a later click, when the input behind this
    // reference may be gone. The host comes in as an argument, so the lambda captures no pointer
    // to it.
    const QUuid id = in.spec.id;
    tile->onYearChange = guardedAction(
        in.host, [id](TileHost& host, qint64 chosen) { host.setYearPlaxaYear(id, chosen); });
    return tile;
}

// False means the record was not shown: the tile is of another class, the payload is of another
// type, or showSnapshot itself returned false. The && chain tests both pointers before either is
// dereferenced.
bool updateYearPlaxa(TileView& tile, const WidgetConfig&, const TileRecord& record)
{
    auto* shown = qobject_cast<YearPlaxaTile*>(&tile);
    const auto* year = record.payloadAs<YearPlaxaSnapshot>();
    return shown && year && shown->showSnapshot(*year);
}

TileView* buildTemperatureMap(const TileInput& in)
{
    const auto* map = in.payload<TemperatureMapSnapshot>();
    // The flag can be absent at two levels: without a temperatureMap config, or with one whose
    // mapOnly is unset, the tile is built with false.
    const bool mapOnly =
        in.config.temperatureMap && in.config.temperatureMap->mapOnly.value_or(false);
    return map ? new TemperatureMapTile(*map, mapOnly) : nullptr;
}

// The config stays unread here: mapOnly is handed over when the tile is built, not with a new
// record.
bool updateTemperatureMap(TileView& tile, const WidgetConfig&, const TileRecord& record)
{
    auto* shown = qobject_cast<TemperatureMapTile*>(&tile);
    const auto* map = record.payloadAs<TemperatureMapSnapshot>();
    return shown && map && shown->showSnapshot(*map);
}

// The radar loads its own frames; its place is the configuration's, the widget's, the home
// place or the fallback city. A preview draws a loop over the place's map and downloads
// nothing.
TileView* buildRadar(const TileInput& in)
{
    const RadarConfig radar = in.config.radar.value_or(RadarConfig::defaultConfig());
    // The nested calls rank the places from left to right: with no radar place, a widget place of
    // Oslo and a home of Rome, the result is Oslo. value_or evaluates its argument first, so the
    // home setting is read even when the radar has a place of its own.
    const Place place = radar.place.value_or(in.config.place.value_or(
        HeaderStatusSettings::place().value_or(FetchDispatcher::fallbackPlace())));
    if (in.preview)
        return RadarTile::sample(radar, place);
    return new RadarTile(radar, place);
}

// The earthquakes a preview has seen stay in memory, away from the widget's own list.
TileView* buildSeismic(const TileInput& in)
{
    const auto* seismic = in.payload<SeismicSnapshot>();
    if (!seismic)
        return nullptr;
    const SeismicConfig config = in.config.seismic.value_or(SeismicConfig{});
    // Both branches pass the widget's real id, so it is the separate store given here that keeps
    // the preview's list apart.
    if (in.preview)
        return new SeismicPulseTile(in.spec.id, *seismic, config, SeismicSeenStore::inMemory());
    return new SeismicPulseTile(in.spec.id, *seismic, config);
}

// Follows the same rule as updateYearPlaxa; the feed and display order in the config are not
// applied here.
bool updateSeismic(TileView& tile, const WidgetConfig&, const TileRecord& record)
{
    auto* shown = qobject_cast<SeismicPulseTile*>(&tile);
    const auto* seismic = record.payloadAs<SeismicSnapshot>();
    return shown && seismic && shown->showSnapshot(*seismic);
}

// Takes the whole widget config, since the unit and the comparison are fields of the config itself
// and not of a part of their own.
SettingsEditor* yearPlaxaEditor(const WidgetSpec&, const WidgetConfig& base)
{
    return new YearPlaxaEditor(base);
}

// The map may plot any city of the service's catalogue.
SettingsEditor* temperatureMapEditor(const WidgetSpec&, const WidgetConfig& base)
{
    // The default is a temporary for the editor; a widget without a map config does not gain one
    // by opening it.
    return new TemperatureMapEditor(base.temperatureMap.value_or(TemperatureMapConfig{}),
                                    TemperatureMapService::catalog());
}

// Without a place of its own the editor starts from the widget's, the home place or the
// fallback city, as the tile does.
SettingsEditor* radarEditor(const WidgetSpec&, const WidgetConfig& base)
{
    const RadarConfig config = base.radar.value_or(RadarConfig::defaultConfig());
    Place fallback = WeatherEditor::defaultPlace();
    // The first place found wins, and unlike in buildRadar the home setting is read only when
    // neither config holds a place. The config itself goes to the editor with its place still
    // unset, which is why the fallback travels as a second argument.
    if (config.place)
        fallback = *config.place;
    else if (base.place)
        fallback = *base.place;
    else if (const std::optional<Place> home = HeaderStatusSettings::place())
        fallback = *home;
    return new RadarEditor(config, fallback);
}

SettingsEditor* seismicEditor(const WidgetSpec&, const WidgetConfig& base)
{
    return new SeismicEditor(base.seismic.value_or(SeismicConfig{}));
}

} // namespace

// The hooks live in the unnamed namespace, so other source files reach them only through the
// pointers registered here.
void registerWeatherMapsKindLooks()
{
    using G = GalleryGroup;
    using T = PaletteToken;
    // Designated initializers must keep the order in which the struct declares its members, so a
    // new field goes in at its declared position. Fields left out keep their defaults.
    KindLooks::add({
        .kind = WidgetKind::yearPlaxa,
        .accent = T::plaxa,
        .height = 248,
        .heightFollowsContent = true,
        .previewWidth = 480,
        .group = G::briefing,
        .startsAtHomePlace = true,
        .editor = &yearPlaxaEditor,
        .windowSize = {700, 430},
        .hint = QStringLiteral("Choose a city and units. Enable comparison to stack the previous "
                               "year above the selected year."),
        .build = &buildYearPlaxa,
        .update = &updateYearPlaxa,
    });
    KindLooks::add({
        .kind = WidgetKind::temperatureMap,
        .accent = T::weather,
        .height = 360,
        .previewWidth = 560,
        .group = G::briefing,
        .editor = &temperatureMapEditor,
        .windowSize = {700, 660},
        .hint = QStringLiteral("Choose a region, what to map, and up to 10 cities to plot on the "
                               "temperature map."),
        .build = &buildTemperatureMap,
        .update = &updateTemperatureMap,
    });
    // There is no update hook because this kind has no payload that a new record could bring; the
    // tile loads its own frames. For the same reason a preview can be built without fetching.
    KindLooks::add({
        .kind = WidgetKind::radar,
        .accent = T::weather,
        .height = 430,
        .previewsWithoutFetching = true,
        .group = G::briefing,
        .startsAtHomePlace = true,
        .editor = &radarEditor,
        .windowSize = {700, 520},
        .hint = QStringLiteral("Animated precipitation radar from RainViewer. Pick the place and "
                               "how wide an area to show."),
        .build = &buildRadar,
    });
    KindLooks::add({
        .kind = WidgetKind::seismicPulse,
        .accent = T::seismic,
        .height = 430,
        .previewWidth = 480,
        .group = G::briefing,
        .editor = &seismicEditor,
        .windowSize = {460, 330},
        .hint = QStringLiteral("Choose the USGS feed and display order. The map pulses for the "
                               "latest quake and ripples for newly arrived ones."),
        .build = &buildSeismic,
        .update = &updateSeismic,
    });
}
