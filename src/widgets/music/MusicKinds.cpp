/*
 * Describes the two music kinds to KindRegistry: names, symbols, section, span and, for now
 * playing, how its data is fetched. Each descriptor is filled in its own block and then moved into
 * the registry, so it must be complete before add.
 */
#include "MusicKinds.h"

#include "model/KindRegistry.h"
#include "widgets/music/NowPlayingService.h"

void registerMusicKinds()
{
    {
        KindDescriptor kind(WidgetKind::nowPlaying, QStringLiteral("Now Playing"),
                            QStringLiteral("music.note"),
                            QStringLiteral("Album art and controls for your music player."));
        kind.hasSettings = false;
        kind.refreshInterval = 5;
        kind.hasPayload = true;
        kind.local = true;
        kind.sectionGroup = QStringLiteral("Desk");
        kind.span = 5;
        // The reading depends on neither the spec nor the context, so both parameters stay
        // unnamed.
        kind.fetch = [](const WidgetSpec&, const FetchContext&) -> WidgetPayload {
            return {NowPlayingService::fetch()};
        };
        KindRegistry::add(std::move(kind));
    }
    {
        KindDescriptor kind(WidgetKind::spotifySearch, QStringLiteral("Spotify Search"),
                            QStringLiteral("magnifyingglass"),
                            QStringLiteral("Search Spotify and play a track in the desktop app."));
        // No fetch function is set, because the search tile loads its own results.
        kind.sectionGroup = QStringLiteral("Desk");
        kind.span = 6;
        KindRegistry::add(std::move(kind));
    }
}
