/*
 * Connects the two music kinds to their tiles by registering build functions, sizes and gallery
 * data with KindLooks. Now playing is built from a fetched snapshot and later updated in place,
 * while the search tile gets no payload here. Live tiles report back through callbacks wrapped by
 * guardedAction around the host; previews return before these are set.
 */
#include "MusicKindLooks.h"

#include "look/KindLooks.h"
#include "widgets/music/NowPlayingTile.h"
#include "widgets/music/SpotifySearchEditor.h"
#include "widgets/music/SpotifySearchTile.h"

namespace {

// A paused demo track for a preview without a reading of its own.
NowPlayingSnapshot demoTrack()
{
    NowPlayingSnapshot demo;
    demo.hasTrack = true;
    demo.title = QStringLiteral("Lantern Hours");
    demo.artist = QStringLiteral("Juniper Vale");
    demo.album = QStringLiteral("Harbour Lights");
    demo.duration = 214;
    demo.position = 83;
    demo.source = QStringLiteral("Spotify");
    demo.volume = 60;
    demo.updated = QDateTime::currentDateTimeUtc();
    return demo;
}

// A preview shows the payload if there is one and the demo track otherwise. A live tile without a
// payload is not built, and the result is null.
TileView* buildNowPlaying(const TileInput& in)
{
    const auto* playing = in.payload<NowPlayingSnapshot>();
    if (in.preview)
        return new NowPlayingTile(playing ? *playing : demoTrack());
    if (!playing)
        return nullptr;
    auto* tile = new NowPlayingTile(*playing);
    // The id is copied into the callback because the callback runs after this call, when the input
    // may be gone.
    const QUuid id = in.spec.id;
    tile->onCommandSent =
        guardedAction(in.host, [id](TileHost& host) { host.playerCommandSent(id); });
    return tile;
}

// Returns false when the tile is of another class, the record holds no snapshot, or showSnapshot
// itself returns false.
bool updateNowPlaying(TileView& tile, const WidgetConfig&, const TileRecord& record)
{
    auto* shown = qobject_cast<NowPlayingTile*>(&tile);
    const auto* playing = record.payloadAs<NowPlayingSnapshot>();
    return shown && playing && shown->showSnapshot(*playing);
}

// The music search loads its own results.
TileView* buildSpotifySearch(const TileInput& in)
{
    auto* tile = new SpotifySearchTile();
    if (in.preview)
        return tile;
    const QUuid id = in.spec.id;
    tile->onRequestSettings =
        guardedAction(in.host, [id](TileHost& host) { host.configureWidget(id); });
    tile->onPlayed = guardedAction(in.host, [](TileHost& host) { host.musicPlayed(); });
    return tile;
}

SettingsEditor* spotifySearchEditor(const WidgetSpec&, const WidgetConfig&)
{
    return new SpotifySearchEditor();
}

} // namespace

void registerMusicKindLooks()
{
    using T = PaletteToken;
    // Designated initializers must stay in the order in which the struct declares its fields. No
    // editor is given here, in line with hasSettings being false in registerMusicKinds.
    KindLooks::add({
        .kind = WidgetKind::nowPlaying,
        .accent = T::music,
        .height = 236,
        .previewWidth = 390,
        .group = GalleryGroup::desk,
        .windowSize = {700, 300},
        .build = &buildNowPlaying,
        .update = &updateNowPlaying,
    });
    KindLooks::add({
        .kind = WidgetKind::spotifySearch,
        .accent = T::spotify,
        .height = 360,
        .previewWidth = 408,
        .previewsWithoutFetching = true,
        .group = GalleryGroup::desk,
        .opensSettingsWhenAdded = true,
        .editor = &spotifySearchEditor,
        .windowSize = {700, 440},
        .hint = QStringLiteral("Search Spotify and play tracks in the desktop app. A free "
                               "Spotify developer Client ID and Secret are required for "
                               "search."),
        .build = &buildSpotifySearch,
    });
}
