/*
 * Ties the two news widget kinds to their tiles. For each kind, KindLooks receives a function that
 * builds a tile from a payload and one that pushes a later payload into an existing tile. The
 * builders give null when the payload is of another type; the updaters give false when the tile or
 * payload does not match, or when the tile declines the data.
 */
#include "NewsKindLooks.h"

#include "look/KindLooks.h"
#include "widgets/news/NewsTickerEditor.h"
#include "widgets/news/NewsTickerTile.h"
#include "widgets/news/OnThisDayTile.h"

namespace {

TileView* buildNewsTicker(const TileInput& in)
{
    const auto* wire = in.payload<NewsWireItems>();
    if (!wire)
        return nullptr;
    // The callback captures a copy of the id rather than `in`, a reference that may be gone by the
    // time the user picks a channel.
    const QUuid id = in.spec.id;
    return new NewsTickerTile(wire->items, in.config.newsTicker.value_or(NewsTickerConfig{}),
                              guardedAction(in.host, [id](TileHost& host, NewsChannel channel) {
                                  host.updateNewsTicker(id, channel);
                              }));
}

bool updateNewsTicker(TileView& tile, const WidgetConfig& config, const TileRecord& record)
{
    auto* shown = qobject_cast<NewsTickerTile*>(&tile);
    const auto* wire = record.payloadAs<NewsWireItems>();
    // The order counts: both pointers are tested before use, and the settings before showItems, so
    // a changed channel returns false with the tile untouched. A missing config stands for the
    // default one here as in buildNewsTicker, so a tile built without settings still matches.
    return shown && wire &&
           shown->config() == config.newsTicker.value_or(NewsTickerConfig{}) &&
           shown->showItems(wire->items);
}

TileView* buildOnThisDay(const TileInput& in)
{
    const auto* day = in.payload<OnThisDaySnapshot>();
    return day ? new OnThisDayTile(*day) : nullptr;
}

bool updateOnThisDay(TileView& tile, const WidgetConfig&, const TileRecord& record)
{
    auto* shown = qobject_cast<OnThisDayTile*>(&tile);
    const auto* day = record.payloadAs<OnThisDaySnapshot>();
    return shown && day && shown->showSnapshot(*day);
}

SettingsEditor* newsTickerEditor(const WidgetSpec&, const WidgetConfig& base)
{
    return new NewsTickerEditor(base.newsTicker.value_or(NewsTickerConfig{}));
}

} // namespace

void registerNewsKindLooks()
{
    using T = PaletteToken;
    KindLooks::add({
        .kind = WidgetKind::newsTicker,
        .accent = T::news,
        .height = 440,
        .showsUpdatedAge = true,
        .group = GalleryGroup::briefing,
        .editor = &newsTickerEditor,
        .windowSize = {700, 440},
        .hint = QStringLiteral("Choose a curated channel and how long each story stays on screen."),
        .build = &buildNewsTicker,
        .update = &updateNewsTicker,
    });
    // Names no editor, in step with hasSettings = false where this kind is registered.
    KindLooks::add({
        .kind = WidgetKind::onThisDay,
        .accent = T::art,
        .height = 344,
        .previewWidth = 408,
        .group = GalleryGroup::briefing,
        .windowSize = {700, 300},
        .build = &buildOnThisDay,
        .update = &updateOnThisDay,
    });
}
