/*
 * Tests NowPlayingService from bus names to finished snapshots: which player it picks, how it
 * converts and clamps MPRIS numbers, how it caches covers and where commands land. The pure
 * functions are called directly; the rest runs against fake players on the fixture's private bus.
 * Readings go through fetchOffMain(), while commands are sent without waiting, so a test waits for
 * the player's call count before it looks at the log. The artwork cache outlives a single test and
 * is cleared in SetUp().
 */
#include "MusicTesting.h"

#include "widgets/music/NowPlayingService.h"

#include <QTemporaryDir>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <limits>

using namespace MusicTesting;

namespace {

const QString spotify = QStringLiteral("org.mpris.MediaPlayer2.spotify");
// Plays the part of the other player, which snapshots report as "Music".
const QString vlc = QStringLiteral("org.mpris.MediaPlayer2.vlc");

// The service blocks on the bus: it runs on the pool while the test keeps its loop going.
NowPlayingSnapshot fetchOffMain()
{
    QFuture<NowPlayingSnapshot> future =
        QtConcurrent::run([] { return NowPlayingService::fetch(); });
    // Not an ASSERT, because those cannot be used in a function that returns a value. If the wait
    // fails, result() still blocks until the fetch is done.
    EXPECT_TRUE(Waiting::untilFinished(future));
    return future.result();
}

// As members, the home and the bus exist before SetUp() and outlive the players, which are locals
// of the test bodies.
class NowPlayingServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes googletest skip the test body, so no test runs against a
        // missing bus.
        ASSERT_TRUE(bus.isUp()) << "a private bus daemon of our own";
        NowPlayingService::clearArtworkCache();
    }
    TempHome home;
    PrivateBus bus;
};

} // namespace

TEST(NowPlayingPlayers, SpotifyByItsNameAndMusicAsTheFirstOtherPlayer)
{
    // The list is unsorted on purpose: vlc stands before amarok, yet amarok is expected, so
    // "first" means by name and not by list position. The bare prefix would sort even earlier and
    // must not count as a player.
    const auto found = NowPlayingService::players({QStringLiteral("org.freedesktop.Notifications"),
                                                   QStringLiteral("org.mpris.MediaPlayer2.vlc"),
                                                   QStringLiteral("org.mpris.MediaPlayer2.spotify"),
                                                   QStringLiteral("org.mpris.MediaPlayer2.amarok"),
                                                   QStringLiteral("org.mpris.MediaPlayer2."),
                                                   QStringLiteral(":1.42")});
    EXPECT_TRUE(found.spotify);
    ASSERT_TRUE(found.music);
    EXPECT_EQ(*found.music, QStringLiteral("org.mpris.MediaPlayer2.amarok"));
    // Spotify alone must not be reported a second time as the other player.
    EXPECT_FALSE(
        NowPlayingService::players({QStringLiteral("org.mpris.MediaPlayer2.spotify")}).music);
    EXPECT_FALSE(NowPlayingService::players({vlc}).spotify);
}

TEST(NowPlayingPlayers, SeekAndVolumeAreClampedBeforeTheyBecomeWholeNumbers)
{
    struct Seek {
        double seconds;
        qint64 micros;
    };
    // 83.4 s becomes 83'400'000 microseconds. A huge number stops at 10'000'000 s, but infinity
    // and NaN become 0 instead of that cap.
    for (const Seek& row :
         {Seek{-3, 0}, Seek{std::nan(""), 0}, Seek{83.4, 83'400'000},
          Seek{std::numeric_limits<double>::infinity(), 0}, Seek{1e300, 10'000'000'000'000}})
        EXPECT_EQ(NowPlayingService::seekMicroseconds(row.seconds), row.micros) << row.seconds;
    EXPECT_DOUBLE_EQ(NowPlayingService::volumeLevel(150), 1.0);
    EXPECT_DOUBLE_EQ(NowPlayingService::volumeLevel(-5), 0.0);
    EXPECT_DOUBLE_EQ(NowPlayingService::volumeLevel(40), 0.4);
}

TEST_F(NowPlayingServiceTest, NoPlayerGivesNoTrackAndNoHint)
{
    const NowPlayingSnapshot snapshot = fetchOffMain();
    EXPECT_FALSE(snapshot.hasTrack);
    EXPECT_FALSE(snapshot.hint);
    EXPECT_FALSE(snapshot.source);
    EXPECT_FALSE(snapshot.volume);
    // The time of reading is set even when there was nothing to read.
    EXPECT_TRUE(snapshot.updated.isValid());
}

TEST_F(NowPlayingServiceTest, APlayingSpotifyWinsOverAPausedOtherPlayer)
{
    FakePlayer music(vlc, FakePlayer::track(QStringLiteral("Paused"), QStringLiteral("Quiet")));
    // The odd numbers check the units: 0.73 becomes 73 percent, 500'000 microseconds 0.5 s and
    // 120'000 microseconds 0.12 s.
    FakePlayer player(spotify, FakePlayer::track(QStringLiteral("Playing"), QStringLiteral("Loud"),
                                                 0.73, 500'000, 120'000));
    ASSERT_TRUE(music.isRegistered() && player.isRegistered());
    const NowPlayingSnapshot snapshot = fetchOffMain();
    ASSERT_TRUE(snapshot.hasTrack);
    EXPECT_EQ(snapshot.source, QStringLiteral("Spotify"));
    EXPECT_EQ(snapshot.title, QStringLiteral("Loud"));
    EXPECT_EQ(snapshot.artist, QStringLiteral("Ada, Bo"));
    EXPECT_EQ(snapshot.album, QStringLiteral("Album of Loud"));
    EXPECT_TRUE(snapshot.isPlaying);
    EXPECT_DOUBLE_EQ(snapshot.duration, 0.5);
    EXPECT_DOUBLE_EQ(snapshot.position, 0.12);
    EXPECT_EQ(snapshot.volume, 73);
    EXPECT_FALSE(snapshot.hint) << "MPRIS has no refusal to hint at";
}

TEST_F(NowPlayingServiceTest, ChoiceBetweenTwoPlayers)
{
    struct Row {
        const char* music;
        const char* spotifyState;
        const char* source; // nullptr: no track
    };
    // Equal states go to Music, and otherwise playing or paused beats stopped. "Buffering" counts
    // as neither playing nor paused: next to a stopped Spotify it gives no track at all.
    for (const Row& row :
         {Row{"Playing", "Playing", "Music"}, Row{"Paused", "Paused", "Music"},
          Row{"Stopped", "Paused", "Spotify"}, Row{"Buffering", "Stopped", nullptr},
          Row{"Buffering", "Playing", "Spotify"}}) {
        // Built anew for each row; the destructors give the bus names back before the next row
        // claims them.
        FakePlayer music(vlc, FakePlayer::track(QLatin1String(row.music), QStringLiteral("M")));
        FakePlayer player(spotify,
                          FakePlayer::track(QLatin1String(row.spotifyState), QStringLiteral("S")));
        const NowPlayingSnapshot snapshot = fetchOffMain();
        if (!row.source) {
            EXPECT_FALSE(snapshot.hasTrack) << row.music << " " << row.spotifyState;
            continue;
        }
        EXPECT_EQ(snapshot.source, QLatin1String(row.source))
            << row.music << " " << row.spotifyState;
    }
}

TEST_F(NowPlayingServiceTest, OutOfRangeNumbersAreClampedAndAMissingVolumeStaysMissing)
{
    // The length of minus one second and the position of -5 microseconds must both come out as 0,
    // not as negative times.
    FakePlayer player(vlc, FakePlayer::track(QStringLiteral("Paused"), QStringLiteral("Odd"),
                                             std::nullopt, -1'000'000, -5));
    const NowPlayingSnapshot odd = fetchOffMain();
    ASSERT_TRUE(odd.hasTrack);
    EXPECT_EQ(odd.duration, 0);
    EXPECT_EQ(odd.position, 0);
    EXPECT_FALSE(odd.volume) << "no fader without a Volume property";
    EXPECT_FALSE(odd.isPlaying);

    // The player stays registered and just its answers change. A volume of 7.5 would be 750
    // percent, and the largest length is about 9.2e12 s, far above the limit of 1e7 s checked
    // below.
    player.setProperties(FakePlayer::track(QStringLiteral("Playing"), QStringLiteral("Big"), 7.5,
                                           std::numeric_limits<qlonglong>::max(), 1));
    const NowPlayingSnapshot big = fetchOffMain();
    EXPECT_EQ(big.volume, 100);
    EXPECT_LE(big.duration, 1e7);
    EXPECT_GT(big.duration, 0);
}

TEST_F(NowPlayingServiceTest, CoversAreReencodedCachedAndTheCacheIsEmptiedPastItsBound)
{
    QTemporaryDir folder;
    // Writes a square of 900 pixels in a hue of its own and returns its file URL. The highest
    // index used, 10, gives hue 300, still below the limit of 359.
    const auto cover = [&](int i) {
        const QString path = folder.filePath(QStringLiteral("cover%1.png").arg(i));
        solid(QColor::fromHsv(i * 30, 200, 200), 900).save(path);
        return QUrl::fromLocalFile(path).toString();
    };
    FakePlayer player(vlc, {});
    // Each round has a new title and a new cover, so the cache grows by exactly one entry: its
    // size equals i.
    for (int i = 1; i <= 9; ++i) {
        player.setProperties(FakePlayer::track(QStringLiteral("Playing"), QString::number(i), 0.5,
                                               200'000'000, 0, cover(i)));
        const NowPlayingSnapshot snapshot = fetchOffMain();
        ASSERT_TRUE(snapshot.artwork) << i;
        // The source file is a PNG; decoding as JPEG shows that the service stored its own
        // encoding and not the file's bytes.
        const QImage image = QImage::fromData(*snapshot.artwork, "JPEG");
        EXPECT_EQ(image.width(), 520) << "re-encoded to at most 520 pixels";
        ASSERT_TRUE(snapshot.accent);
        EXPECT_EQ(snapshot.accent->size(), 3u);
        EXPECT_EQ(NowPlayingService::artworkCacheSize(), i);
    }
    // A known track comes from the cache, even when its file is gone.
    QFile::remove(folder.filePath(QStringLiteral("cover9.png")));
    EXPECT_TRUE(fetchOffMain().artwork);
    // Still 9: a hit adds no entry.
    EXPECT_EQ(NowPlayingService::artworkCacheSize(), 9);

    player.setProperties(FakePlayer::track(QStringLiteral("Playing"), QStringLiteral("10"), 0.5,
                                           200'000'000, 0, cover(10)));
    EXPECT_TRUE(fetchOffMain().artwork);
    EXPECT_EQ(NowPlayingService::artworkCacheSize(), 1) << "emptied before the tenth went in";

    // Cover data that is no image leaves the track without artwork.
    const QString broken = folder.filePath(QStringLiteral("broken.png"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an image");
    // Closing flushes the bytes to disk before the service reads the file.
    file.close();
    player.setProperties(FakePlayer::track(QStringLiteral("Playing"), QStringLiteral("11"), 0.5,
                                           200'000'000, 0, QUrl::fromLocalFile(broken).toString()));
    const NowPlayingSnapshot plain = fetchOffMain();
    EXPECT_TRUE(plain.hasTrack);
    EXPECT_FALSE(plain.artwork);
    EXPECT_FALSE(plain.accent);
}

TEST_F(NowPlayingServiceTest, CommandsReachTheRightPlayer)
{
    FakePlayer music(vlc, FakePlayer::track(QStringLiteral("Paused"), QStringLiteral("M")));
    FakePlayer player(spotify, FakePlayer::track(QStringLiteral("Playing"), QStringLiteral("S")));
    using Command = NowPlayingService::Command;

    // Property reads are not logged by FakePlayer, so the call count rises with commands alone and
    // can serve as the signal that one has arrived.
    NowPlayingService::send(Command::seek(-3), QStringLiteral("Spotify"));
    ASSERT_TRUE(waitFor([&] { return player.callCount() == 1; }));
    std::vector<FakePlayer::Call> calls = player.calls();
    EXPECT_EQ(calls[0].member, QStringLiteral("SetPosition"));
    // SetPosition takes the track id and then the position in microseconds; the seek to -3 s
    // arrives as 0.
    ASSERT_EQ(calls[0].arguments.size(), 2);
    EXPECT_EQ(calls[0].arguments[0].value<QDBusObjectPath>().path(),
              QStringLiteral("/org/example/track/1"));
    EXPECT_EQ(calls[0].arguments[1].toLongLong(), 0);

    // Volume is a property in MPRIS, so this arrives as a write, with 150 percent cut to 1.0.
    NowPlayingService::send(Command::setVolume(150), QStringLiteral("Spotify"));
    ASSERT_TRUE(waitFor([&] { return player.callCount() == 2; }));
    calls = player.calls();
    EXPECT_EQ(calls[1].member, QStringLiteral("Set:Volume"));
    EXPECT_DOUBLE_EQ(calls[1].arguments[0].toDouble(), 1.0);

    // The named source decides: Next goes to the paused player although Spotify is the one
    // playing.
    NowPlayingService::send(Command::nextTrack(), QStringLiteral("Music"));
    NowPlayingService::send(Command::playPause(), std::nullopt); // Music first when both run
    NowPlayingService::send(Command::previousTrack(), QStringLiteral("Winamp")); // never a name
    ASSERT_TRUE(waitFor([&] { return music.callCount() == 2; }));
    // Waits for the unknown name's command as well, so that a stray delivery would be in the logs
    // before they are compared.
    EXPECT_TRUE(NowPlayingService::waitForCommands(3000));
    QStringList members;
    for (const auto& call : music.calls())
        members << call.member;
    // Sorted because the test does not depend on which of the two commands arrives first.
    members.sort();
    EXPECT_EQ(members, (QStringList{QStringLiteral("Next"), QStringLiteral("PlayPause")}));
    // Unchanged since the volume write, so neither the command without a source nor the one with
    // an unknown name reached Spotify.
    EXPECT_EQ(player.callCount(), 2u);
}

TEST_F(NowPlayingServiceTest, WithoutAPlayerACommandGoesNowhere)
{
    NowPlayingService::send(NowPlayingService::Command::nextTrack(), std::nullopt);
    // The first command has to be finished before a player appears, or it might still find that
    // player. The single call counted below then shows that it was dropped, not kept for later.
    EXPECT_TRUE(NowPlayingService::waitForCommands(3000));
    FakePlayer player(spotify, FakePlayer::track(QStringLiteral("Paused"), QStringLiteral("S")));
    NowPlayingService::send(NowPlayingService::Command::nextTrack(), std::nullopt);
    ASSERT_TRUE(waitFor([&] { return player.callCount() == 1; }));
    EXPECT_EQ(player.calls()[0].member, QStringLiteral("Next"));
}
