/*
 * Registers a look for each fleet kind: how its tile is built, how a tile already on screen takes
 * newer data, which editor opens, and its gallery and window settings. Building starts from the
 * snapshot in the input and gives no tile when that snapshot is of another type. Updating answers
 * false when the tile at hand can't show the record. The timeline has its own build and update
 * functions because its tile also depends on the configured range, which the user can change from
 * the tile itself.
 */
#include "FleetKindLooks.h"

#include "look/KindLooks.h"
#include "widgets/fleet/BrenitCounterTile.h"
#include "widgets/fleet/BrenitIntelTile.h"
#include "widgets/fleet/BrenitTile.h"
#include "widgets/fleet/BrenitTimelineTile.h"
#include "widgets/fleet/FleetEditors.h"
#include "widgets/fleet/TamsholtTile.h"

namespace {

// The tile gets no parent here, so whoever calls this takes over the new object.
template <class Tile, class Snapshot> TileView* buildFrom(const TileInput& in)
{
    const auto* data = in.payload<Snapshot>();
    return data ? new Tile(*data) : nullptr;
}

// New data of the same shape shows on the tile as it stands.
template <class Tile, class Snapshot>
bool updateFrom(TileView& tile, const WidgetConfig&, const TileRecord& record)
{
    // Both the tile's class and the payload's type must match before showSnapshot runs; the short
    // circuit keeps a null from being dereferenced. A false from showSnapshot itself goes on to
    // the caller.
    auto* shown = qobject_cast<Tile*>(&tile);
    const auto* data = record.payloadAs<Snapshot>();
    return shown && data && shown->showSnapshot(*data);
}

// A timeline of another range is a tile of its own, with the pill of that range selected.
bool updateBrenitTimeline(TileView& tile, const WidgetConfig& config, const TileRecord& record)
{
    auto* shown = qobject_cast<BrenitTimelineTile*>(&tile);
    const auto* timeline = record.payloadAs<BrenitTimelineSnapshot>();
    // The range is tested before showSnapshot, so a tile built for 7 days stays untouched and
    // false comes back once the config says 30. A config without Brenit settings is compared by
    // the default settings' range.
    return shown && timeline &&
           shown->range() == config.brenit.value_or(BrenitConfig{}).effectiveTimelineRange() &&
           shown->showSnapshot(*timeline);
}

// The range pills save the widget's new range; the reload brings the new tile.
TileView* buildBrenitTimeline(const TileInput& in)
{
    const auto* timeline = in.payload<BrenitTimelineSnapshot>();
    if (!timeline)
        return nullptr;
    const BrenitConfig brenit = in.config.brenit.value_or(BrenitConfig{});
    const QUuid id = in.spec.id;
    // The action runs long after this call has ended, so it holds copies of the id and config, not
    // references into the input. The host is not captured; guardedAction hands it in when a pill
    // is chosen.
    const WidgetConfig config = in.config;
    return new BrenitTimelineTile(
        *timeline, brenit.effectiveTimelineRange(),
        guardedAction(in.host, [id, config](TileHost& host, const QString& range) {
            // updateConfig takes a whole config, so the change is made on a full copy that carries
            // the other settings along with the new range.
            WidgetConfig changed = config;
            BrenitConfig settings = changed.brenit.value_or(BrenitConfig{});
            settings.timelineRange = range;
            changed.brenit = settings;
            host.updateConfig(id, changed);
        }));
}

// The four Brenit widgets share one server and key, and so one editor.
SettingsEditor* brenitEditor(const WidgetSpec& spec, const WidgetConfig& base)
{
    // A widget with no Brenit settings opens on the defaults. The id is passed because a widget
    // can have a key of its own beside the shared one.
    return new BrenitEditor(base.brenit.value_or(BrenitConfig{}), spec.id);
}

SettingsEditor* tamsholtEditor(const WidgetSpec& spec, const WidgetConfig& base)
{
    return new TamsholtEditor(base.tamsholt.value_or(TamsholtConfig{}), spec.id);
}

} // namespace

void registerFleetKindLooks()
{
    using G = GalleryGroup;
    using T = PaletteToken;
    // Build and update must name the same tile and snapshot pair: a mismatch would still compile,
    // but the cast in updateFrom would fail and every update would return false. Fields must be
    // given in the order the struct declares them, and one left out, such as the height here,
    // keeps its default.
    KindLooks::add({
        .kind = WidgetKind::brenit,
        .accent = T::brenit,
        .previewWidth = 408,
        .group = G::brenit,
        .editor = &brenitEditor,
        .windowSize = {700, 400},
        .hint = QStringLiteral("Enter the Brenit server host and bearer API key. The key is "
                               "stored in the desktop keyring."),
        .build = &buildFrom<BrenitTile, BrenitSnapshot>,
        .update = &updateFrom<BrenitTile, BrenitSnapshot>,
    });
    KindLooks::add({
        .kind = WidgetKind::brenitCounters,
        .accent = T::brenit,
        .previewWidth = 444,
        .group = G::brenit,
        .editor = &brenitEditor,
        .windowSize = {700, 400},
        .hint = QStringLiteral("Enter the Brenit server host and bearer API key. Shows packet "
                               "and byte counters per rule set."),
        .build = &buildFrom<BrenitCounterTile, BrenitCounterSnapshot>,
        .update = &updateFrom<BrenitCounterTile, BrenitCounterSnapshot>,
    });
    KindLooks::add({
        .kind = WidgetKind::brenitIntel,
        .accent = T::brenit,
        .height = 250,
        .previewWidth = 444,
        .group = G::brenit,
        .editor = &brenitEditor,
        .windowSize = {700, 400},
        .hint = QStringLiteral("Uses the same Brenit host and bearer API key as the other "
                               "Brenit widgets. Shows threat intelligence analytics (needs an "
                               "analyst-scope key)."),
        .build = &buildFrom<BrenitIntelTile, BrenitIntelSnapshot>,
        .update = &updateFrom<BrenitIntelTile, BrenitIntelSnapshot>,
    });
    // The generic buildFrom passes a tile nothing but its snapshot, while this one also needs the
    // range and the action behind its pills.
    KindLooks::add({
        .kind = WidgetKind::brenitTimeline,
        .accent = T::brenit,
        .height = 320,
        .previewWidth = 516,
        .group = G::brenit,
        .editor = &brenitEditor,
        .windowSize = {700, 400},
        .hint = QStringLiteral("Uses the shared Brenit host and bearer key. Shows new-IP trends "
                               "over 7/30/90 days and a 24-hour activity strip."),
        .build = &buildBrenitTimeline,
        .update = &updateBrenitTimeline,
    });
    KindLooks::add({
        .kind = WidgetKind::tamsholt,
        .accent = T::tamsholt,
        .previewWidth = 408,
        .group = G::tamsholt,
        .editor = &tamsholtEditor,
        .windowSize = {700, 400},
        .hint = QStringLiteral(
            "Enter the Tamsholt host and optional bearer token for the /metrics endpoint."),
        .build = &buildFrom<TamsholtTile, TamsholtSnapshot>,
        .update = &updateFrom<TamsholtTile, TamsholtSnapshot>,
    });
}
