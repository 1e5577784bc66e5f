/*
 * Connects the Hacker News kind to its tile, update and editor functions through one KindLooks
 * entry. Building picks the tile class from the configured style, while an update only hands new
 * stories to a tile that already exists.
 */
#include "HackerNewsKindLooks.h"

#include "look/KindLooks.h"
#include "widgets/hackernews/HackerNewsBBSTile.h"
#include "widgets/hackernews/HackerNewsEditor.h"
#include "widgets/hackernews/HackerNewsPhosphorTile.h"

namespace {

// Returns null when the payload is not HackerNewsStories; a missing config block means default
// settings.
TileView* buildHackerNews(const TileInput& in)
{
    const auto* stories = in.payload<HackerNewsStories>();
    if (!stories)
        return nullptr;
    const HackerNewsConfig config = in.config.hackerNews.value_or(HackerNewsConfig{});
    const QString title = in.config.effectivePulseFeed().name;
    HackerNewsTileBase* tile = nullptr;
    if (config.style == HackerNewsStyle::bbs)
        tile = new HackerNewsBBSTile(stories->items, config, title);
    else
        tile = new HackerNewsPhosphorTile(stories->items, config, title);
    // Copied out because the callback runs later, when the referenced input may be gone.
    const QUuid id = in.spec.id;
    tile->onTabChange = guardedAction(
        in.host, [id](TileHost& host, HackerNewsTab tab) { host.updateHackerNewsTab(id, tab); });
    return tile;
}

// False means the tile was not updated in place. The config is ignored here, so a change of style
// needs a new tile from buildHackerNews.
bool updateHackerNews(TileView& tile, const WidgetConfig&, const TileRecord& record)
{
    auto* shown = qobject_cast<HackerNewsTileBase*>(&tile);
    const auto* stories = record.payloadAs<HackerNewsStories>();
    return shown && stories && shown->showItems(stories->items);
}

SettingsEditor* hackerNewsEditor(const WidgetSpec&, const WidgetConfig& base)
{
    return new HackerNewsEditor(base);
}

} // namespace

void registerHackerNewsKindLooks()
{
    KindLooks::add({
        .kind = WidgetKind::pulse,
        .accent = PaletteToken::pulse,
        .height = 440,
        .previewWidth = 560,
        .showsUpdatedAge = true,
        .group = GalleryGroup::desk,
        .editor = &hackerNewsEditor,
        .windowSize = {700, 470},
        .hint = QStringLiteral("Choose a look for Hacker News and the feed behind it. The "
                               "default source adds points, comments, domains, and top "
                               "comments."),
        .build = &buildHackerNews,
        .update = &updateHackerNews,
    });
}
