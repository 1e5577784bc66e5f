/*
 * Checks the joints between the music widgets and the rest of the program. Tiles made by
 * TileFactory have to pass their callbacks on to the host, and FetchDispatcher has to turn a
 * now-playing spec into a snapshot read from a player on the bus. The first two tests put a static
 * override in place and clear it as their last step; the third uses a private bus with a fake
 * player.
 */
#include "FakeTileHost.h"
#include "MusicTesting.h"

#include "dashboard/TileFactory.h"
#include "look/TileView.h"
#include "store/FetchDispatcher.h"
#include "widgets/music/NowPlayingTile.h"
#include "widgets/music/SpotifySearchService.h"
#include "widgets/music/SpotifySearchTile.h"

#include <QObject>
#include <QtConcurrent/QtConcurrentRun>

#include <map>
#include <memory>

using namespace MusicTesting;

namespace {

// Keeps the ids in call order, so comparing the whole vector also catches a report made twice or
// for another widget.
class Host : public FakeTileHost {
public:
    void playerCommandSent(const QUuid& id) override { commandsFor.push_back(id); }
    void musicPlayed() override { ++played; }

    std::vector<QUuid> commandsFor;
    int played = 0;
};

WidgetSpec widget(WidgetKind kind)
{
    return WidgetSpec{QUuid::createUuid(), kind, 4, std::nullopt};
}

} // namespace

TEST(MusicWiring, TheNowPlayingTileReportsItsCommandsToTheWindow)
{
    TempHome home;
    // A sender that does nothing keeps commands from reaching a real player.
    NowPlayingTile::setSenderForTesting([](const auto&, const auto&) {});
    Host host;
    const WidgetSpec spec = widget(WidgetKind::nowPlaying);
    EXPECT_FALSE(dynamic_cast<NowPlayingTile*>(
        std::unique_ptr<TileView>(TileFactory::makeTile(spec, host.record(spec), false, host))
            .get()))
        << "without a reading the placeholder stands in";
    NowPlayingSnapshot playing;
    playing.hasTrack = true;
    playing.source = QStringLiteral("Music");
    // The payload filed under the spec's id is what turns the placeholder of the first makeTile()
    // into a real tile in the second.
    host.payloads[spec.id] = WidgetPayload{playing};
    std::unique_ptr<TileView> tile(TileFactory::makeTile(spec, host.record(spec), false, host));
    auto* nowPlaying = dynamic_cast<NowPlayingTile*>(tile.get());
    ASSERT_TRUE(nowPlaying);
    // Called directly instead of through a button, as just the link from tile to host is tested
    // here.
    nowPlaying->onCommandSent();
    EXPECT_EQ(host.commandsFor, std::vector<QUuid>{spec.id});
    NowPlayingTile::setSenderForTesting({});
}

TEST(MusicWiring, TheSearchTileOpensItsSettingsAndReportsPlays)
{
    TempHome home;
    // A fixed answer makes the tile independent of what is installed on the machine.
    SpotifySearchService::setInstalledCheckForTesting([] { return true; });
    Host host;
    const WidgetSpec spec = widget(WidgetKind::spotifySearch);
    std::unique_ptr<TileView> tile(TileFactory::makeTile(spec, host.record(spec), false, host));
    auto* search = dynamic_cast<SpotifySearchTile*>(tile.get());
    ASSERT_TRUE(search);
    search->onRequestSettings();
    search->onPlayed();
    EXPECT_EQ(host.configured, std::vector<QUuid>{spec.id});
    EXPECT_EQ(host.played, 1);
    SpotifySearchService::setInstalledCheckForTesting({});
}

TEST(MusicWiring, TheDispatcherReadsThePlayers)
{
    TempHome home;
    PrivateBus bus;
    ASSERT_TRUE(bus.isUp());
    FakePlayer player(QStringLiteral("org.mpris.MediaPlayer2.spotify"),
                      FakePlayer::track(QStringLiteral("Playing"), QStringLiteral("Wired")));
    const WidgetSpec spec = widget(WidgetKind::nowPlaying);
    QFuture<WidgetPayload> future =
        QtConcurrent::run([spec] { return FetchDispatcher::fetch(spec, FetchContext{}); });
    ASSERT_TRUE(Waiting::untilFinished(future));
    const WidgetPayload payload = future.result();
    // get_if gives null when the payload holds another type, so a wrong dispatch fails the
    // assertion below instead of throwing.
    const auto* snapshot = std::get_if<NowPlayingSnapshot>(&payload.value);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->title, QStringLiteral("Wired"));
}
