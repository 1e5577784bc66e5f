/*
 * Tests the now-playing tile and its painted controls by feeding in snapshots, calling the
 * controls' callbacks and sending mouse events made by hand. Recorder and ManualClock take over
 * static hooks while they live, so commands are collected and animations are read at exact times.
 * Tests of visibility or running animations use Shown, which puts the tile in a window, and wait
 * for the event loop; tests of plain arithmetic build a bare tile. The last two tests look at
 * painted pixels and repainted areas.
 */
#include "MusicTesting.h"
#include "ShownTile.h"
#include "UiEvents.h"

#include "look/TileView.h"
#include "widgets/music/NowPlayingControls.h"
#include "widgets/music/NowPlayingTile.h"

#include <QMouseEvent>
#include <QWindow>

#include <cmath>
#include <limits>
#include <memory>

using namespace MusicTesting;

namespace {

using Command = NowPlayingService::Command;

// One command together with the player name the tile passed along with it.
struct Sent {
    Command command;
    std::optional<QString> source;
};

// Records the commands the tiles send while it lives.
class Recorder {
public:
    Recorder()
    {
        // The hook is static, so it catches the commands of every tile in the test, not of one.
        // The lambda holds this object's address, which is why a Recorder cannot be copied.
        NowPlayingTile::setSenderForTesting(
            [this](const Command& command, const std::optional<QString>& source) {
                sent.push_back({command, source});
            });
    }
    ~Recorder() { NowPlayingTile::setSenderForTesting({}); }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    std::vector<Sent> sent;
};

// The animation clock under the test's hand.
class ManualClock {
public:
    ManualClock()
    {
        // The lambda reads ms at each call, so a test moves time forward by adding to ms, without
        // waiting.
        NowPlayingClock::setForTesting([this] { return ms; });
    }
    ~ManualClock() { NowPlayingClock::setForTesting({}); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;
    qint64 ms = 1'000'000;
};

// The expected values below build on these numbers: 214 s long and 83 s in, so half the track is
// 107 s and a quarter 53.5 s.
NowPlayingSnapshot track(bool playing, std::optional<qint64> volume = 60)
{
    NowPlayingSnapshot s;
    s.hasTrack = true;
    s.title = QStringLiteral("Lantern Hours");
    s.artist = QStringLiteral("Juniper Vale");
    s.album = QStringLiteral("Harbour Lights");
    s.duration = 214;
    s.position = 83;
    s.isPlaying = playing;
    s.source = QStringLiteral("Spotify");
    s.volume = volume;
    s.updated = QDateTime::currentDateTimeUtc();
    return s;
}

// A tile, built from a snapshot, in a window of its own at a width.
struct Shown : ShownTile<NowPlayingTile> {
    // The default width leaves room for the volume fader; at 300 the tile drops it.
    explicit Shown(const NowPlayingSnapshot& snapshot, int width = 420)
        : ShownTile(new NowPlayingTile(snapshot), width)
    {
    }
};

void mouse(QWidget* widget, QEvent::Type type, const QPointF& at)
{
    // Follows Qt's conventions: a move names no button as its cause but has the left one held, and
    // a release names the left button with none held any more.
    QMouseEvent event(type, at, widget->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    // Delivered directly, so the callbacks have run when this returns, and points outside the
    // widget reach it too, as in a drag.
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

TEST(NowPlayingTile, WhatEachStateShows)
{
    TempHome home;
    Recorder recorder;
    struct Row {
        const char* name;
        NowPlayingSnapshot snapshot;
        const char* title;
        const char* artist;
        bool controls;
        bool moving; // record, equalizer and position count
    };
    // A hint takes the place of the default second line, while the title stays "Nothing playing".
    NowPlayingSnapshot hinted;
    hinted.hint = QStringLiteral("The player did not answer.");
    const std::vector<Row> rows{
        {"no track", NowPlayingSnapshot{}, "Nothing playing", "Open a music player or Spotify",
         false, false},
        {"no track, hint", hinted, "Nothing playing", "The player did not answer.", false, false},
        {"paused", track(false), "Lantern Hours", "Juniper Vale", true, false},
        {"playing", track(true), "Lantern Hours", "Juniper Vale", true, true},
    };
    for (const Row& row : rows) {
        Shown shown(row.snapshot);
        NowPlayingTile* tile = shown.tile;
        // A child widget counts as visible when its window is shown, so the checks below have to
        // wait for that.
        ASSERT_TRUE(waitFor([&] { return shown.window.isVisible(); }));
        // The animations start some time after the window appears. Rows that stay still have no
        // such event to wait for.
        if (row.moving) {
            EXPECT_TRUE(waitFor([&] { return tile->isProgressTimerRunning(); })) << row.name;
        }
        EXPECT_EQ(tile->titleLabel().text, QLatin1String(row.title)) << row.name;
        EXPECT_EQ(tile->artistLabel().text, QLatin1String(row.artist)) << row.name;
        EXPECT_EQ(tile->trailingText(), row.snapshot.hasTrack ? QStringLiteral("Spotify")
                                                              : QStringLiteral("Nothing playing"));
        for (QWidget* control : std::initializer_list<QWidget*>{
                 tile->playButton(), tile->previousButton(), tile->nextButton(), tile->scrubber()})
            EXPECT_EQ(control->isVisible(), row.controls) << row.name;
        EXPECT_EQ(tile->fader()->isVisible(), row.controls) << row.name;
        EXPECT_EQ(tile->elapsedLabel().visible, row.controls) << row.name;
        EXPECT_EQ(tile->isProgressTimerRunning(), row.moving) << row.name;
        EXPECT_EQ(tile->sleeve()->isTurning(), row.moving) << row.name;
        EXPECT_EQ(tile->equalizer()->isMoving(), row.moving) << row.name;
        EXPECT_EQ(tile->playButton()->isPlaying(), row.moving) << row.name;
        if (!row.snapshot.hasTrack) {
            EXPECT_TRUE(tile->albumLabel().text.isEmpty());
            // Called although the buttons are hidden, which shows that the handlers themselves
            // check for a track.
            tile->playButton()->onClick();
            tile->fader()->onMute();
            EXPECT_TRUE(recorder.sent.empty()) << "nothing to control";
        }
    }
}

TEST(NowPlayingTile, HidingStopsEveryAnimation)
{
    TempHome home;
    Shown shown(track(true));
    NowPlayingTile* tile = shown.tile;
    ASSERT_TRUE(waitFor([&] { return tile->isProgressTimerRunning(); }));
    shown.window.hide();
    // Polled, because the stop need not have happened yet when hide() returns.
    EXPECT_TRUE(waitFor([&] {
        return !tile->isProgressTimerRunning() && !tile->sleeve()->isTurning() &&
               !tile->equalizer()->isMoving();
    }));
    shown.window.show();
    EXPECT_TRUE(
        waitFor([&] { return tile->isProgressTimerRunning() && tile->sleeve()->isTurning(); }));
}

TEST(NowPlayingTile, ARebuiltTileMovesOnAtOnce)
{
    TempHome home;
    Shown shown(track(false));
    // The window has to be really on screen first; otherwise the new tile might just start along
    // with its window, which is not the case tested.
    ASSERT_TRUE(waitFor(
        [&] { return shown.window.windowHandle() && shown.window.windowHandle()->isExposed(); }));
    // The next reading replaces the tile in a window already on screen.
    auto* next = new NowPlayingTile(track(true), &shown.window);
    // Copied before the old tile is deleted. From the delete on, shown.tile dangles and only next
    // may be used.
    next->setGeometry(shown.tile->geometry());
    delete shown.tile;
    next->show();
    // Well before the shared visibility round of 750 ms.
    EXPECT_TRUE(waitFor([&] { return next->sleeve()->isTurning(); }, 300));
    EXPECT_TRUE(next->equalizer()->isMoving());
    EXPECT_TRUE(next->isProgressTimerRunning());
}

TEST(NowPlayingTile, ThePositionCountsOnToTheEndOfTheTrack)
{
    TempHome home;
    NowPlayingSnapshot near = track(true);
    near.duration = 60;
    // Each tick adds one second: 58.5 becomes 59.5, the second tick would give 60.5 and is held at
    // 60, and the third changes nothing.
    near.position = 58.5;
    NowPlayingTile tile(near);
    tile.tick();
    tile.tick();
    EXPECT_DOUBLE_EQ(tile.position(), 60);
    tile.tick();
    EXPECT_DOUBLE_EQ(tile.position(), 60);
    EXPECT_EQ(tile.elapsedLabel().text, QStringLiteral("1:00"));

    NowPlayingSnapshot open = track(true);
    // A duration of 0 means that the length is unknown, so 83 simply counts on to 84.
    open.duration = 0;
    NowPlayingTile endless(open);
    endless.tick();
    EXPECT_DOUBLE_EQ(endless.position(), 84) << "no length, no limit";
    EXPECT_EQ(endless.durationLabel().text, QStringLiteral("0:00"));
}

TEST(NowPlayingTile, TimeTexts)
{
    struct Row {
        double seconds;
        const char* text;
    };
    // Seconds are rounded before they are split: 59.5 becomes 60 and so "1:00", not "0:60".
    // Minutes run past the hour, as 3725 = 62 * 60 + 5 shows, and negative or non-finite input
    // reads as zero.
    for (const Row& row : {Row{59.5, "1:00"}, Row{0, "0:00"}, Row{-4, "0:00"},
                           Row{std::nan(""), "0:00"}, Row{3600, "60:00"}, Row{3725, "62:05"},
                           Row{185, "3:05"}, Row{std::numeric_limits<double>::infinity(), "0:00"}})
        EXPECT_EQ(NowPlayingTile::timeText(row.seconds), QLatin1String(row.text)) << row.seconds;
    // Far outside what an integer can hold; the test asks just for some text, not a particular
    // one.
    EXPECT_FALSE(NowPlayingTile::timeText(1e300).isEmpty());
}

TEST(NowPlayingTile, ButtonsAndScrubberSendCommands)
{
    TempHome home;
    Recorder recorder;
    NowPlayingTile tile(track(true));
    int sentCallbacks = 0;
    tile.onCommandSent = [&] { ++sentCallbacks; };

    // The tile changes its own state at once, without waiting for the player to confirm.
    tile.playButton()->onClick();
    EXPECT_FALSE(tile.isPlaying());
    EXPECT_FALSE(tile.isProgressTimerRunning());
    ASSERT_EQ(recorder.sent.size(), 1u);
    EXPECT_EQ(recorder.sent[0].command.kind, Command::Kind::playPause);
    EXPECT_EQ(recorder.sent[0].source, QStringLiteral("Spotify"));

    tile.nextButton()->onClick();
    EXPECT_EQ(recorder.sent.back().command.kind, Command::Kind::nextTrack);
    // Set back to the start straight away, before a reading of the next track arrives.
    EXPECT_EQ(tile.position(), 0);
    tile.previousButton()->onClick();
    EXPECT_EQ(recorder.sent.back().command.kind, Command::Kind::previousTrack);

    // Half of 214 s. Dragging moves the shown position, and the count stays at the three button
    // commands.
    tile.scrubber()->onPreview(0.5);
    EXPECT_DOUBLE_EQ(tile.position(), 107);
    EXPECT_EQ(recorder.sent.size(), 3u) << "a preview sends nothing";
    tile.scrubber()->onCommit(0.25);
    EXPECT_EQ(recorder.sent.back().command.kind, Command::Kind::seek);
    // A quarter of 214 s; the fraction becomes seconds in the tile, not in the sender.
    EXPECT_DOUBLE_EQ(recorder.sent.back().command.seconds, 53.5);
    // Play, next, previous and the committed seek; the preview is not among them.
    EXPECT_EQ(sentCallbacks, 4);

    NowPlayingSnapshot open = track(false);
    open.duration = 0;
    NowPlayingTile endless(open);
    endless.scrubber()->onCommit(0.5);
    EXPECT_EQ(endless.position(), 83) << "nothing to scrub without a length";
    // The recorder also listens to this second tile, so an unchanged count shows that it sent
    // nothing.
    EXPECT_EQ(recorder.sent.size(), 4u);
}

TEST(NowPlayingTile, VolumeFaderAndMute)
{
    TempHome home;
    Recorder recorder;
    NowPlayingTile tile(track(false, 40));
    int sentCallbacks = 0;
    tile.onCommandSent = [&] { ++sentCallbacks; };

    // A preview is clamped to 0 to 100 and shown on the tile, but no command leaves until the
    // commit.
    tile.fader()->onPreview(-10);
    EXPECT_EQ(tile.volume(), 0);
    tile.fader()->onPreview(130);
    EXPECT_EQ(tile.volume(), 100);
    EXPECT_TRUE(recorder.sent.empty());
    EXPECT_EQ(tile.fader()->toolTip(), QStringLiteral("Volume 100%"));
    tile.fader()->onCommit(40.5);
    ASSERT_EQ(recorder.sent.size(), 1u);
    EXPECT_EQ(recorder.sent[0].command.percent, 41) << "halves away from zero";
    EXPECT_EQ(sentCallbacks, 1);

    // Committing 40 sets the level that unmuting returns to: the first toggle sends 0, the second
    // 40.
    tile.fader()->onCommit(40);
    tile.fader()->onMute();
    EXPECT_EQ(recorder.sent.back().command.percent, 0);
    tile.fader()->onMute();
    EXPECT_EQ(recorder.sent.back().command.percent, 40);
    // The two are the commits of 40.5 and 40.
    EXPECT_EQ(sentCallbacks, 2) << "the mute toggle reports nothing";

    NowPlayingTile silent(track(false, 0));
    // A tile that starts silent has no earlier level, so it remembers 1 and unmuting makes a
    // difference.
    EXPECT_EQ(silent.lastVolume(), 1);
    silent.fader()->onMute();
    EXPECT_EQ(recorder.sent.back().command.percent, 1);
}

TEST(NowPlayingTile, TheFaderNeedsAVolumeAndRoom)
{
    TempHome home;
    Shown withVolume(track(false));
    EXPECT_TRUE(withVolume.tile->showsFader());
    Shown without(track(false, std::nullopt));
    EXPECT_FALSE(without.tile->showsFader()) << "no made-up 50";
    EXPECT_FALSE(without.tile->fader()->isVisible());
    // The room the fader would have taken goes to the text.
    EXPECT_GT(without.tile->artistLabel().frame.width(),
              withVolume.tile->artistLabel().frame.width());
    Shown narrow(track(false), 300);
    EXPECT_FALSE(narrow.tile->showsFader());
}

TEST(NowPlayingTile, ALongTitleTakesTwoLinesOfAtMost48Points)
{
    TempHome home;
    NowPlayingSnapshot longTitle = track(false);
    longTitle.title = QStringLiteral("A very long title that never fits on one line of the tile");
    Shown shown(longTitle);
    EXPECT_LE(shown.tile->titleLabel().frame.height(), 48);
    // More than 30 stands for a second line, since the title that fits on one line at width 640
    // stays below 30 in the last check.
    EXPECT_GT(shown.tile->titleLabel().frame.height(), 30);
    Shown shortOne(track(false), 640);
    EXPECT_LT(shortOne.tile->titleLabel().frame.height(), 30);
}

TEST(NowPlayingControls, RecordAngleFollowsThePosition)
{
    ManualClock clock;
    RecordSleeveView sleeve(std::nullopt, QColor(Qt::red));
    sleeve.resize(200, 140);
    // A turn of 360 degrees takes 24 s, which is 15 degrees a second: 2 s gives 30, and 24 s gives
    // 360, read as 0.
    sleeve.playbackPosition = 2;
    sleeve.updateRotation();
    EXPECT_NEAR(sleeve.rotationDegrees(), 30, 1e-9);
    sleeve.playbackPosition = 24;
    sleeve.updateRotation();
    EXPECT_NEAR(sleeve.rotationDegrees(), 0, 1e-9) << "a full turn";
    // While playing, the angle runs on with the clock from where updateRotation() found it: 30 + 6
    // * 15 = 120.
    sleeve.playing = true;
    sleeve.playbackPosition = 2;
    sleeve.updateRotation();
    clock.ms += 6000;
    EXPECT_NEAR(sleeve.rotationDegrees(), 120, 1e-9) << "a turn per 24 s from there";
    // Stopping keeps the angle reached, so the next 6 s on the clock leave it at 120.
    sleeve.setAnimationAllowed(false);
    clock.ms += 6000;
    EXPECT_NEAR(sleeve.rotationDegrees(), 120, 1e-9) << "off screen it waits";
    EXPECT_FALSE(sleeve.isTurning());

    const auto small = RecordSleeveView::parts(20, 10);
    EXPECT_DOUBLE_EQ(small.hole.width(), 2.5);
    const auto big = RecordSleeveView::parts(276, 200);
    EXPECT_DOUBLE_EQ(big.label.width(), 68);
    EXPECT_DOUBLE_EQ(big.sleeve.width(), 184);
    // The disc sits against the right edge, 76 + 200 = 276, and the sleeve, 184 wide, covers its
    // left part.
    EXPECT_EQ(big.disc, QRectF(76, 0, 200, 200));
}

TEST(NowPlayingControls, EqualizerBarsBounceOnlyWhilePlaying)
{
    ManualClock clock;
    EqualizerView eq(QColor(Qt::green));
    // At rest, before any animation has started, the bars share one height.
    for (int i = 0; i < EqualizerView::barCount; ++i)
        EXPECT_DOUBLE_EQ(eq.barScale(i), 0.35);
    eq.isPlaying = true;
    eq.updateAnimations();
    // Starting drops the first bar to its lowest point. It takes 550 ms to full height and as long
    // back, so the cycle is 1100 ms.
    EXPECT_DOUBLE_EQ(eq.barScale(0), 0.25);
    clock.ms += 550;
    EXPECT_NEAR(eq.barScale(0), 1.0, 1e-9);
    clock.ms += 550;
    EXPECT_NEAR(eq.barScale(0), 0.25, 1e-9) << "and back";
    // At the moment the first bar is back at the bottom, this one is still between its ends: the
    // bars do not move in step.
    EXPECT_GT(eq.barScale(4), 0.25);
    EXPECT_LT(eq.barScale(4), 1.0);
}

TEST(NowPlayingControls, FaderAndScrubberDrags)
{
    VolumeFaderView fader(QColor(Qt::blue));
    fader.resize(24, 104);
    int mutes = 0;
    std::vector<double> previews, commits;
    fader.onMute = [&] { ++mutes; };
    fader.onPreview = [&](double v) { previews.push_back(v); };
    fader.onCommit = [&](double v) { commits.push_back(v); };

    mouse(&fader, QEvent::MouseButtonPress, fader.muteRect().center());
    // The move passes over the track, but where the press began decides, so it does not become a
    // volume drag.
    mouse(&fader, QEvent::MouseMove, QPointF(12, 20));
    mouse(&fader, QEvent::MouseButtonRelease, QPointF(12, 20));
    EXPECT_EQ(mutes, 1);
    EXPECT_TRUE(previews.empty() && commits.empty()) << "a press on the speaker only mutes";

    mouse(&fader, QEvent::MouseButtonPress, QPointF(12, 40));
    // Above the widget's top edge, so the value is held at 100 instead of running past it.
    mouse(&fader, QEvent::MouseMove, QPointF(12, -30));
    mouse(&fader, QEvent::MouseButtonRelease, QPointF(12, -30));
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(commits[0], 100);
    mouse(&fader, QEvent::MouseButtonPress, QPointF(12, 20));
    // Three pixels below the track is still a release of the drag and gives 0.
    mouse(&fader, QEvent::MouseButtonRelease, QPointF(12, fader.trackRect().bottom() + 3));
    EXPECT_EQ(commits.back(), 0);

    struct Speaker {
        double volume;
        const char* symbol;
    };
    // The pairs sit on both sides of the limits: 33.9 shows one wave and 34 two, 66.9 two and 67
    // three. The crossed-out speaker is tested at exactly 0.
    for (const Speaker& row :
         {Speaker{0, "speaker.slash.fill"}, Speaker{33.9, "speaker.wave.1.fill"},
          Speaker{34, "speaker.wave.2.fill"}, Speaker{66.9, "speaker.wave.2.fill"},
          Speaker{67, "speaker.wave.3.fill"}})
        EXPECT_EQ(VolumeFaderView::speakerSymbol(row.volume), QLatin1String(row.symbol));

    // With width 200, a release at 500 would be 2.5 and is held at 1, and -40 is held at 0. With
    // width 0 a division by the width is impossible, yet the same two ends are expected.
    for (int width : {200, 0}) {
        ScrubberView scrubber(QColor(Qt::blue), QStringLiteral("Track position"));
        scrubber.resize(width, 14);
        std::vector<double> fractions;
        scrubber.onCommit = [&](double f) { fractions.push_back(f); };
        mouse(&scrubber, QEvent::MouseButtonPress, QPointF(50, 7));
        mouse(&scrubber, QEvent::MouseButtonRelease, QPointF(500, 7));
        mouse(&scrubber, QEvent::MouseButtonPress, QPointF(50, 7));
        mouse(&scrubber, QEvent::MouseButtonRelease, QPointF(-40, 7));
        ASSERT_EQ(fractions.size(), 2u);
        EXPECT_EQ(fractions[0], 1);
        EXPECT_EQ(fractions[1], 0);
    }
}

TEST(NowPlayingControls, AButtonClicksOnlyWhenReleasedInside)
{
    PlayPauseButton button(QColor(Qt::blue));
    button.resize(44, 44);
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    mouse(&button, QEvent::MouseButtonPress, QPointF(22, 22));
    // At x = 80 the pointer has left the 44 pixels of the button, which cancels the click.
    mouse(&button, QEvent::MouseButtonRelease, QPointF(80, 22));
    EXPECT_EQ(clicks, 0);
    mouse(&button, QEvent::MouseButtonPress, QPointF(22, 22));
    // The release may be at another spot than the press, as long as it is inside.
    mouse(&button, QEvent::MouseButtonRelease, QPointF(20, 20));
    EXPECT_EQ(clicks, 1);
}

// The reviewer's pictures; every key value stays whole and inside the tile.
TEST(NowPlayingTile, RendersForTheReviewer)
{
    TempHome home;
    ManualClock clock;
    NowPlayingSnapshot covered = track(true);
    // Put in directly, since no service runs here to load a cover or work out its accent.
    covered.artwork = png(solid(QColor(40, 90, 160), 300));
    covered.accent = std::vector<double>{0.16, 0.35, 0.63};
    covered.title = QStringLiteral("A Rather Long Song Title That Wraps Onto Two Lines");
    const std::vector<std::pair<const char*, NowPlayingSnapshot>> states{
        {"playing", covered}, {"paused", track(false)}, {"empty", NowPlayingSnapshot{}}};
    for (const auto& [state, snapshot] : states) {
        for (int width : tileWidths()) {
            for (const auto& [dark, offset] : Look::all) {
                // Has to live until the image is rendered, as the look it sets is meant for this
                // one pass of the loop.
                Look look(dark, offset);
                NowPlayingTile tile(snapshot);
                tile.enablePreviewMode();
                // Rounded up, because an image has whole pixels and rounding down could cut off
                // the last row.
                const int height = int(std::ceil(tile.fixedHeight()));
                const QImage image = RenderHelper::renderOver(&tile, dark ? Qt::black : Qt::white,
                                                              QSize(width, height));
                const QString name = QStringLiteral("nowplaying-%1-%2-%3-o%4")
                                         .arg(QLatin1String(state))
                                         .arg(width)
                                         .arg(dark ? "dark" : "light")
                                         .arg(offset);
                writePng(image, name);
                const QRectF bounds = QRectF(tile.rect());
                for (const PaintedText* label : {&tile.elapsedLabel(), &tile.durationLabel()}) {
                    if (!label->visible)
                        continue;
                    // A shortened text would differ from the full one, so this shows that the
                    // times are drawn whole.
                    EXPECT_EQ(label->shownText(), label->text) << name.toStdString();
                    EXPECT_TRUE(bounds.contains(label->frame)) << name.toStdString();
                }
                // The title may be shortened in a narrow tile, so it just has to show something.
                EXPECT_FALSE(tile.titleLabel().shownText().isEmpty()) << name.toStdString();
                EXPECT_TRUE(bounds.contains(tile.titleLabel().frame)) << name.toStdString();
                EXPECT_TRUE(bounds.contains(QRectF(tile.sleeve()->geometry())))
                    << name.toStdString();
                if (snapshot.hasTrack) {
                    const QRectF scrub = tile.scrubber()->geometry();
                    // Measured against the ink of the digits and not their frame, as the frame may
                    // hold empty space above them.
                    EXPECT_LE(scrub.center().y() + 3, tile.elapsedLabel().inkRect().top())
                        << "the scrubber's track leaves the times alone: " << name.toStdString();
                    EXPECT_GE(tile.elapsedLabel().frame.width(), 60) << name.toStdString();
                    EXPECT_TRUE(bounds.contains(QRectF(tile.playButton()->geometry())));
                }
            }
        }
    }
}

// A new reading of the same track shows on the tile as it stands: the same values paint
// nothing, a new position only the times, the scrubber, the ring and the record, a new volume
// only the fader; the tile then looks as one built from the reading. Another track is a tile of
// its own.
TEST(NowPlayingTile, ANewReadingOfTheSameTrackRepaintsOnlyWhatChanged)
{
    TempHome home;
    // Stands still for the whole test, so two tiles built at different moments can be compared
    // pixel by pixel.
    const ManualClock clock;
    using Part = std::function<QRegion(const NowPlayingTile&)>;
    const auto view = [](const QWidget* part) { return QRegion(part->geometry()); };
    const auto nothing = [](const NowPlayingTile&) { return QRegion(); };
    const struct {
        const char* name;
        std::function<void(NowPlayingSnapshot&)> change;
        // The first area is the most that may be repainted, the second the least that has to be;
        // together they catch both needless and forgotten updates.
        Part allowed, needed;
    } cases[] = {
        {"the same values, read later",
         [](NowPlayingSnapshot& s) { s.updated = s.updated.addSecs(5); }, nothing, nothing},
        {"further on", [](NowPlayingSnapshot& s) { s.position = 95; },
         [&](const NowPlayingTile& t) {
             // The frame is widened by 3 on each side and rounded outwards to whole pixels, which
             // leaves paint around the digits a little margin.
             return QRegion(t.elapsedLabel().frame.adjusted(-3, -3, 3, 3).toAlignedRect()) +
                    view(t.scrubber()) + view(t.playButton()) + view(t.sleeve());
         },
         [&](const NowPlayingTile& t) { return QRegion(t.elapsedLabel().frame.toAlignedRect()); }},
        {"quieter", [](NowPlayingSnapshot& s) { s.volume = 30; },
         [&](const NowPlayingTile& t) { return view(t.fader()); },
         [&](const NowPlayingTile& t) { return view(t.fader()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NowPlayingSnapshot next = track(false);
        c.change(next);
        Shown shown(track(false));
        // Lets the paints that come with showing the window finish first, or they would be counted
        // as caused by the new reading.
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        UiEvents::TreePaints paints(shown.tile);
        // True means that the tile took the reading over itself.
        ASSERT_TRUE(shown.tile->showSnapshot(next));
        QCoreApplication::processEvents();
        EXPECT_EQ(paints.problem(c.allowed(*shown.tile), c.needed(*shown.tile)), "");
        Shown fresh(next);
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        // The updated tile has to match one built from the same reading, pixel for pixel, so no
        // old state may stay behind.
        EXPECT_EQ(RenderHelper::render(&shown.window), RenderHelper::render(&fresh.window));
        // Compared separately, because a tooltip does not appear in the rendered image.
        EXPECT_EQ(shown.tile->fader()->toolTip(), fresh.tile->fader()->toolTip());
    }

    // Playing starts what a tile built playing runs.
    Shown shown(track(false));
    ASSERT_TRUE(shown.tile->showSnapshot(track(true)));
    EXPECT_TRUE(shown.tile->isPlaying());
    EXPECT_TRUE(shown.tile->playButton()->isPlaying());
    NowPlayingSnapshot other = track(true);
    other.title = QStringLiteral("Tidewater");
    // Another title makes it another track: the tile refuses the reading, and the caller has to
    // build a new tile.
    EXPECT_FALSE(shown.tile->showSnapshot(other));
}
