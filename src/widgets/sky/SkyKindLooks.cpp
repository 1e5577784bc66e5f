/*
 * Connects each sky kind to the tile that draws it, through a table of looks handed to KindLooks.
 * Two templates supply the callbacks: buildFrom makes a tile from a snapshot, and updateFrom
 * offers a later snapshot to a tile that already exists. They are instantiated per kind with the
 * same tile and snapshot pair, so the entries hold plain function pointers.
 */
#include "SkyKindLooks.h"

#include "look/KindLooks.h"
#include "tiles/WeatherEditor.h"
#include "widgets/sky/AlmanacTile.h"
#include "widgets/sky/ArtOfDayTile.h"
#include "widgets/sky/AuroraTile.h"
#include "widgets/sky/EarthTile.h"
#include "widgets/sky/NextLaunchTile.h"
#include "widgets/sky/OverheadTile.h"

namespace {

// Each sky tile draws its snapshot and nothing else.
template <class Tile, class Snapshot> TileView* buildFrom(const TileInput& in)
{
    // Without a payload of this snapshot type there is no tile, and the caller gets null.
    const auto* data = in.payload<Snapshot>();
    return data ? new Tile(*data) : nullptr;
}

// New data goes onto the tile that shows the widget, where the tile can take it.
template <class Tile, class Snapshot>
bool updateFrom(TileView& tile, const WidgetConfig&, const TileRecord& record)
{
    // The cast gives null for a tile of another class. The result is true only if the class fits,
    // the record holds the snapshot type and the tile accepts the data; OverheadTile, for one,
    // refuses a snapshot with a different number of rows.
    auto* shown = qobject_cast<Tile*>(&tile);
    const auto* data = record.payloadAs<Snapshot>();
    return shown && data && shown->showSnapshot(*data);
}

// Aircraft overhead, aurora and almanac set the place and the unit.
SettingsEditor* placeAndUnitEditor(const WidgetSpec&, const WidgetConfig& base)
{
    return new WeatherEditor(base, true, false, false);
}

} // namespace

void registerSkyKindLooks()
{
    using G = GalleryGroup;
    using T = PaletteToken;
    // Designated initializers must follow the order in which the fields are declared, and a field
    // left out keeps its default. build and update must name the same tile class, or updateFrom
    // would refuse each update.
    KindLooks::add({
        .kind = WidgetKind::nextLaunch,
        .accent = T::launch,
        .height = 344,
        .previewWidth = 390,
        .group = G::briefing,
        .windowSize = {700, 300},
        .build = &buildFrom<NextLaunchTile, LaunchSnapshot>,
        .update = &updateFrom<NextLaunchTile, LaunchSnapshot>,
    });
    KindLooks::add({
        .kind = WidgetKind::art,
        .accent = T::art,
        .height = 328,
        .previewWidth = 372,
        .group = G::desk,
        .windowSize = {700, 300},
        .build = &buildFrom<ArtOfDayTile, ArtOfDaySnapshot>,
        .update = &updateFrom<ArtOfDayTile, ArtOfDaySnapshot>,
    });
    // This entry sets no height, so the default applies, as it does for aurora. The kinds that
    // start at the home place are the ones given the place editor.
    KindLooks::add({
        .kind = WidgetKind::overhead,
        .accent = T::air,
        .previewWidth = 408,
        .group = G::briefing,
        .startsAtHomePlace = true,
        .editor = &placeAndUnitEditor,
        .windowSize = {700, 360},
        .build = &buildFrom<OverheadTile, OverheadSnapshot>,
        .update = &updateFrom<OverheadTile, OverheadSnapshot>,
    });
    KindLooks::add({
        .kind = WidgetKind::earth,
        .accent = T::launch,
        .height = 328,
        .previewWidth = 390,
        .group = G::briefing,
        .windowSize = {700, 300},
        .build = &buildFrom<EarthTile, EarthSnapshot>,
        .update = &updateFrom<EarthTile, EarthSnapshot>,
    });
    KindLooks::add({
        .kind = WidgetKind::aurora,
        .accent = T::up,
        .previewWidth = 390,
        .group = G::briefing,
        .startsAtHomePlace = true,
        .editor = &placeAndUnitEditor,
        .windowSize = {700, 360},
        .build = &buildFrom<AuroraTile, AuroraSnapshot>,
        .update = &updateFrom<AuroraTile, AuroraSnapshot>,
    });
    KindLooks::add({
        .kind = WidgetKind::almanac,
        .accent = T::moon,
        .height = 280,
        .previewWidth = 560,
        .group = G::briefing,
        .startsAtHomePlace = true,
        .editor = &placeAndUnitEditor,
        .windowSize = {700, 360},
        .hint = QStringLiteral("Choose the city whose daylight and twilight times to show."),
        .build = &buildFrom<AlmanacTile, AlmanacSnapshot>,
        .update = &updateFrom<AlmanacTile, AlmanacSnapshot>,
    });
}
