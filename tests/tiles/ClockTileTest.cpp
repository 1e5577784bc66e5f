/*
 * Checks the clock tile and its world clocks against a clock and a local zone that the tests set
 * by hand, so each expected text can be worked out from a known moment. Most tests start at
 * 10:30:15 on 14 March 2024 in London, build a tile or a single city clock, move the time with
 * setNow and call tick, then read the labels, the ring or the sun's arc. Others put the tile in a
 * host to see which areas are painted and when its timer runs, or call the layout function
 * directly with plain numbers. The moment, the local zone and the default locale are shared by
 * everything in a test, so they have to be set before the tile is built or ticked.
 */
#include "tiles/ClockTile.h"

#include "ScrolledHost.h"
#include "TileTesting.h"
#include "UiEvents.h"
#include "look/Charts.h"
#include "platform/ZoneNames.h"
#include "services/WorkerPools.h"
#include "tiles/SunArcView.h"
#include "tiles/TileClock.h"

#include <QPaintEvent>
#include <QRegion>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace TileTesting;

namespace {

// Builds a configuration holding exactly the given pairs, in their order. Each call makes new ids,
// so two configurations with the same cities still differ in their ids.
ClockConfig zones(const std::vector<std::pair<const char*, const char*>>& entries)
{
    ClockConfig config;
    // Drops whatever a new ClockConfig starts with, so that a test's indices count its own cities
    // only.
    config.zones.clear();
    for (const auto& [label, identifier] : entries)
        config.zones.push_back(
            {QUuid::createUuid(), QString::fromUtf8(label), QString::fromLatin1(identifier)});
    return config;
}

// The order matters to the tests that pick a clock by index: 0 is New York, 1 is Mumbai.
const ClockConfig fourCities = zones({{"New York", "America/New_York"},
                                      {"Mumbai", "Asia/Kolkata"},
                                      {"Tokyo", "Asia/Tokyo"},
                                      {"Lisbon", "Europe/Lisbon"}});

class ClockTileTest : public TimeTileTest {};

} // namespace

TEST_F(ClockTileTest, OffsetsFromLocalTime)
{
    // A QTimeZone made from a number is that many seconds ahead of UTC, and London stands at UTC
    // on this day, so the number is the whole difference. Seconds short of a minute are dropped
    // towards zero on both sides: 59 and -59 read as the same time, 60 as one minute.
    const struct {
        QTimeZone zone;
        const char* text;
    } cases[] = {
        {QTimeZone("Asia/Kolkata"), "5h 30m ahead"},
        {QTimeZone("Asia/Tokyo"), "9h ahead"},
        {QTimeZone("Europe/Lisbon"), "Same time"},
        {QTimeZone(59), "Same time"},
        {QTimeZone(-59), "Same time"},
        {QTimeZone(60), "1m ahead"},
        {QTimeZone(-45 * 60), "45m behind"},
        {QTimeZone(-(3 * 3600 + 30 * 60)), "3h 30m behind"},
        // Summer time in New York since 10 March, not yet in London.
        {QTimeZone("America/New_York"), "4h behind"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WorldClockView::relativeOffset(c.zone, now), QString::fromLatin1(c.text))
            << c.text;
    // The offsets at the moment asked about: before New York's change.
    EXPECT_EQ(WorldClockView::relativeOffset(QTimeZone("America/New_York"), now.addDays(-5)),
              QStringLiteral("5h behind"));
}

TEST_F(ClockTileTest, WorldClockShowsCityTimeOffsetAndDayOrNight)
{
    // The label shows the city in capitals, while the tooltip keeps the spelling given and adds
    // the zone's identifier.
    WorldClockView clock(QStringLiteral("Mumbai"), QStringLiteral("Asia/Kolkata"));
    EXPECT_EQ(clock.toolTip(), QStringLiteral("Mumbai · Asia/Kolkata"));
    EXPECT_EQ(clock.cityLabel().text, QStringLiteral("MUMBAI"));
    // 10:30 in London plus 5h 30m is 16:00 in Mumbai.
    clock.tick(now);
    EXPECT_EQ(clock.timeLabel().text, QStringLiteral("4:00 PM"));
    EXPECT_EQ(clock.offsetLabel().text, QStringLiteral("5h 30m ahead"));

    // Day from 6:00 to 18:59 there.
    const struct {
        int hour, minute;
        bool day;
    } hours[] = {{5, 59, false}, {6, 0, true}, {18, 59, true}, {19, 0, false}, {0, 0, false}};
    // Reykjavík keeps UTC all year, so the UTC hour passed to tick is also the hour there, and the
    // table can test both edges of the day to the minute.
    WorldClockView utc(QStringLiteral("Reykjavík"), QStringLiteral("Atlantic/Reykjavik"));
    for (const auto& h : hours) {
        utc.tick(QDateTime(QDate(2024, 3, 14), QTime(h.hour, h.minute), Qt::UTC));
        EXPECT_EQ(utc.iconSymbol(),
                  h.day ? QStringLiteral("sun.max.fill") : QStringLiteral("moon.stars.fill"))
            << h.hour;
        EXPECT_EQ(utc.iconTint(), h.day ? PaletteToken::weather : PaletteToken::moon) << h.hour;
    }

    // A zone the system does not know runs on local time.
    WorldClockView unknown(QStringLiteral("Base"), QStringLiteral("Mars/Base"));
    unknown.tick(now);
    EXPECT_EQ(unknown.timeZone(), london());
    EXPECT_EQ(unknown.offsetLabel().text, QStringLiteral("Same time"));
    EXPECT_EQ(unknown.toolTip(), QStringLiteral("Base · Mars/Base"));
}

namespace {

// Notes the areas a widget is asked to paint.
class PaintAreas : public QObject {
public:
    // Qt drops an event filter by itself when the filter object is destroyed, so this object may
    // go before the widget does.
    explicit PaintAreas(QWidget* widget) { widget->installEventFilter(this); }
    // Adds up until a test empties it, in the coordinates of the watched widget.
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        // Not consuming the event lets the widget paint as usual; the filter only listens.
        return false;
    }
};

} // namespace

// A tick that changes no text repaints the seconds ring only (a tile with the sun's arc
// instead of the ring: nothing); when the minute turns, the time, the world clocks and the arc
// are painted again, and the card only where they lie.
TEST_F(ClockTileTest, TicksWithinAMinuteRepaintOnlyTheRing)
{
    for (const bool withSun : {false, true}) {
        // Set before the tile is built, because the constructor already fills the labels from the
        // current time.
        setNow(at(10, 30, 15));
        TileHost host;
        auto* clock =
            host.place(withSun ? new ClockTile(fourCities, at(6, 42), at(19, 47), london())
                               : new ClockTile(fourCities, std::nullopt, std::nullopt, london()),
                       600);
        host.show();
        PaintAreas card(clock);
        PaintAreas city(clock->worldClocks()[0]);
        // Showing the tile causes full paints of its own. They have to be through before the areas
        // are emptied below, or they would count as the tick's.
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        card.painted = city.painted = QRegion();

        setNow(at(10, 30, 16));
        clock->tick();
        QCoreApplication::processEvents();
        // The part of the card the tick may touch: the ring's rectangle in card coordinates,
        // rounded outwards to whole pixels, or nothing at all when the arc stands in its place.
        const QWidget* ringView = clock->ring();
        const QRegion ring =
            withSun ? QRegion()
                    : QRegion(mapped(ringView, clock, ringView->rect()).toAlignedRect());
        EXPECT_TRUE(card.painted.subtracted(ring).isEmpty()) << "sun " << withSun;
        // With the ring some of the card must have been painted, or a ring that stopped moving
        // would pass the check above; with the arc none of it may be.
        EXPECT_EQ(card.painted.isEmpty(), withSun);
        EXPECT_TRUE(city.painted.isEmpty());

        card.painted = city.painted = QRegion();
        setNow(at(10, 31, 0));
        clock->tick();
        QCoreApplication::processEvents();
        // Everything that may change with the minute: the ring, the time with four points of slack
        // around it, and each visible child widget. A repaint of the whole card would also cover
        // the gaps between them and fail.
        QRegion moved = ring;
        moved += clock->timeLabel().frame.adjusted(-4, -4, 4, 4).toAlignedRect();
        for (const QWidget* part : clock->findChildren<QWidget*>())
            if (part != ringView && part->isVisible())
                moved += mapped(part, clock, part->rect()).toAlignedRect();
        EXPECT_TRUE(card.painted.intersects(clock->timeLabel().frame.toAlignedRect()));
        EXPECT_TRUE(card.painted.subtracted(moved).isEmpty()) << "sun " << withSun;
        // New York's clock shows minutes too, so it has to be painted again even though its hour
        // stays the same.
        EXPECT_FALSE(city.painted.isEmpty());
    }
}

TEST_F(ClockTileTest, LocalTimeDateZoneAndRing)
{
    // Nothing is shown or ticked yet, so these expectations are about what the constructor alone
    // sets up.
    ClockTile tile(fourCities, std::nullopt, std::nullopt, london());
    EXPECT_EQ(tile.title(), QStringLiteral("Now"));
    EXPECT_EQ(tile.trailingText(), QStringLiteral("local time"));
    EXPECT_EQ(tile.timeLabel().text, QStringLiteral("10:30 AM"));
    EXPECT_EQ(tile.dateLabel().text, QStringLiteral("Thursday, March 14"));
    EXPECT_EQ(tile.zoneLabel().text, ClockTile::zoneText(london(), now));
    EXPECT_FALSE(tile.zoneLabel().text.isEmpty());
    // The ring shows the share of the minute gone by, 15 of 60 seconds. It starts again at 0 on
    // the full minute and reaches 59/60 at most on whole seconds.
    EXPECT_DOUBLE_EQ(tile.ring()->progress, 15.0 / 60);
    EXPECT_FALSE(tile.sunArc());
    ASSERT_EQ(tile.worldClocks().size(), 4u);
    EXPECT_EQ(tile.worldClocks()[1]->offsetLabel().text, QStringLiteral("5h 30m ahead"));

    // Each tick reads the clock once for everything.
    setNow(at(10, 31, 0));
    tile.tick();
    EXPECT_EQ(tile.timeLabel().text, QStringLiteral("10:31 AM"));
    EXPECT_EQ(tile.ring()->progress, 0);
    setNow(at(10, 31, 59));
    tile.tick();
    EXPECT_DOUBLE_EQ(tile.ring()->progress, 59.0 / 60);

    // Another locale: a 24-hour clock and its own date order, sun times too.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ClockTile german(fourCities, at(6, 42), at(19, 47), london());
    EXPECT_EQ(german.timeLabel().text, QStringLiteral("10:31"));
    EXPECT_EQ(german.dateLabel().text, QStringLiteral("Donnerstag, 14. März"));
    EXPECT_EQ(german.sunriseLabel()->text, QStringLiteral("↑ 06:42"));
}

TEST_F(ClockTileTest, SunTimesReplaceTheRing)
{
    // The sun times belong to the place's zone, not the user's.
    const QTimeZone tokyo("Asia/Tokyo");
    // The tile formats these in the zone passed last. In London's time the sunrise would be 20:50
    // of the day before, so a label in the user's zone could not read 5:50 AM.
    ClockTile tile(ClockConfig{}, QDateTime(QDate(2024, 3, 14), QTime(5, 50), tokyo),
                   QDateTime(QDate(2024, 3, 14), QTime(17, 45), tokyo), tokyo);
    ASSERT_TRUE(tile.sunArc());
    EXPECT_EQ(tile.sunriseLabel()->text, QStringLiteral("↑ 5:50 AM"));
    EXPECT_EQ(tile.sunsetLabel()->text, QStringLiteral("↓ 5:45 PM"));
    EXPECT_TRUE(tile.ring()->isHidden());
    // The arc gets the current instant. QDateTime compares instants, so the zone it is expressed
    // in makes no difference here.
    EXPECT_EQ(tile.sunArc()->now, now);
    // The default zones, when the settings hold none that qualify.
    EXPECT_EQ(tile.worldClocks().size(), 3u);

    // The arc needs both times. With the sunset left out the tile keeps the ring and makes no sun
    // labels.
    ClockTile half(ClockConfig{}, at(6, 42), std::nullopt, london());
    EXPECT_FALSE(half.sunArc());
    EXPECT_FALSE(half.sunriseLabel());
    EXPECT_FALSE(half.ring()->isHidden());
}

namespace {

// The app's way with zone names, kept in `file`, for the life of the object.
class KeptZoneNames {
public:
    explicit KeptZoneNames(const QString& file)
    {
        // Clears the names found by earlier tests first, as they would be answered from memory and
        // hide the lookup.
        ZoneNames::resetForTesting();
        ZoneNames::keepIn(file);
    }
    ~KeptZoneNames() { ZoneNames::resetForTesting(); }
    KeptZoneNames(const KeptZoneNames&) = delete;
    KeptZoneNames& operator=(const KeptZoneNames&) = delete;
};

// The name the tile is expected to show. It uses the default locale at the time of the call, so
// call it after a change of language, not before.
QString icuName(const QTimeZone& zone)
{
    return zone.displayName(QTimeZone::StandardTime, QTimeZone::ShortName, QLocale());
}

// Lets the lookups end and their answers reach the tiles.
bool zoneNameShown(const ClockTile& tile, const QString& name)
{
    // Waiting for the pool ends the lookups, but their answers still need the event loop to reach
    // the label. Hence the second wait, which gives false if the name does not appear in time.
    WorkerPools::blocking().waitForDone();
    return UiEvents::waitFor([&] { return tile.zoneLabel().text == name; }, 5000);
}

} // namespace

// In the app a zone's name that no run has looked up yet is asked off the main thread: the
// zone line is empty for that moment. The next run shows the kept name at once, for the zone
// and language of the moment.
TEST_F(ClockTileTest, TheZoneNameIsLookedUpOffTheMainThreadAndKeptForTheNextRun)
{
    const QString file = home.dataDir() + QStringLiteral("/zone-names.json");
    const QTimeZone tokyo("Asia/Tokyo");
    {
        const KeptZoneNames names(file);
        ClockTile tile(fourCities, std::nullopt, std::nullopt, london());
        EXPECT_EQ(tile.zoneLabel().text, QString());
        EXPECT_TRUE(zoneNameShown(tile, icuName(london())));
        TileClock::setZoneForTesting(tokyo);
        // The tile notices a changed local zone on its next tick.
        tile.tick();
        EXPECT_EQ(tile.zoneLabel().text, QString());
        EXPECT_TRUE(zoneNameShown(tile, icuName(tokyo)));
        // The second run has to begin in London again, as its tile is built there.
        TileClock::setZoneForTesting(london());
    }
    const KeptZoneNames names(file);
    ClockTile tile(fourCities, std::nullopt, std::nullopt, london());
    // Compared without any waiting or event handling, so the name can only have come from the
    // file.
    EXPECT_EQ(tile.zoneLabel().text, icuName(london()));
    TileClock::setZoneForTesting(tokyo);
    tile.tick();
    EXPECT_EQ(tile.zoneLabel().text, icuName(tokyo));
    // Another language is asked again.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    tile.tick();
    EXPECT_EQ(tile.zoneLabel().text, QString());
    EXPECT_TRUE(zoneNameShown(tile, icuName(tokyo)));
}

TEST_F(ClockTileTest, LayoutOfColumnRingArcAndClocks)
{
    // The heights of the time, date and zone lines, given as numbers so that the results do not
    // depend on fonts.
    const ClockTile::Heights h{56, 14, 12};
    const QRectF r(18, 44, 494, 174);
    // The ring is 96 wide and ends 4 short of the right edge at 512, so it starts at 412, and the
    // text column stops 16 before it at 396. Downwards, the date starts at 44 + 56 + 2 = 102 and
    // the zone at 102 + 14 + 4 = 120.
    const auto ring = ClockTile::layout(r, h, false, 1);
    EXPECT_EQ(ring.time, QRectF(18, 44, 378, 56));
    EXPECT_EQ(ring.date, QRectF(18, 102, 378, 14));
    EXPECT_EQ(ring.zone, QRectF(18, 120, 378, 12));
    EXPECT_EQ(ring.ring, QRectF(412, 44, 96, 96));
    EXPECT_FALSE(ring.arc);
    // The divider 104 below the top, or 12 below the zone when that is lower.
    EXPECT_EQ(ring.divider, QRectF(18, 148, 494, 1));
    ASSERT_EQ(ring.worldClocks.size(), 1u);
    // Each clock gets an equal share of the width less 8: 494 - 8 = 486 for one, and 494 / 4 - 8 =
    // 115.5 for each of four.
    EXPECT_EQ(ring.worldClocks[0], QRectF(18, 158, 486, 56));

    // The arc takes 132 at the right edge plus a gap of 16, which leaves 346 for the time. The two
    // sun labels share its width, 66 each.
    const auto arc = ClockTile::layout(r, h, true, 4);
    EXPECT_EQ(arc.time.width(), 494 - 148);
    EXPECT_EQ(arc.arc, QRectF(380, 46, 132, 52));
    EXPECT_EQ(arc.sunrise, QRectF(380, 100, 66, 12));
    EXPECT_EQ(arc.sunset, QRectF(446, 100, 66, 12));
    ASSERT_EQ(arc.worldClocks.size(), 4u);
    EXPECT_EQ(arc.worldClocks[3], QRectF(18 + 3 * 123.5, 158, 115.5, 56));

    // Here the zone ends at 160, so the divider goes to 172 instead of the usual 148.
    const auto tall = ClockTile::layout(r, {70, 20, 20}, false, 0);
    EXPECT_EQ(tall.divider.top(), 44 + 70 + 2 + 20 + 4 + 20 + 12);
    EXPECT_TRUE(tall.worldClocks.empty());
}

TEST_F(ClockTileTest, TicksOnlyWhileItCanBeSeen)
{
    // Held by a plain pointer because the test deletes the tile itself at the end, while the host
    // still exists.
    auto* tile = new ClockTile(fourCities, std::nullopt, std::nullopt, london());
    auto* timer = tile->findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 1000);
    EXPECT_FALSE(tile->isTicking()); // built, not yet shown
    const auto ticking = [&] { return tile->isTicking(); };

    // Below the fold of a shown board: still.
    ScrolledHost host(tile, int(tile->fixedHeight()));
    ASSERT_TRUE(host.shown());
    QCoreApplication::processEvents();
    EXPECT_FALSE(ticking());
    // Moved on while the tile stands still, so a label that was not refreshed on return would
    // still read 10:30 AM.
    setNow(at(11, 0));
    host.scroll(true);
    EXPECT_TRUE(UiEvents::waitFor(ticking, 2000));
    // Seen again after a while: up to date at once.
    EXPECT_EQ(tile->timeLabel().text, QStringLiteral("11:00 AM"));
    host.scroll(false);
    EXPECT_TRUE(UiEvents::waitFor([&] { return !ticking(); }, 2000));

    // Hidden, alone or with its window: stopped at once.
    host.scroll(true);
    ASSERT_TRUE(UiEvents::waitFor(ticking, 2000));
    // Scrolling may take effect through the event loop and is waited for, but after hiding, the
    // timer is checked directly with no events handled in between.
    tile->hide();
    EXPECT_FALSE(ticking());
    tile->show();
    EXPECT_TRUE(UiEvents::waitFor(ticking, 2000));
    host.window()->hide();
    EXPECT_FALSE(ticking());
    host.window()->show();
    EXPECT_TRUE(UiEvents::waitFor(ticking, 2000));

    // Thrown away: the timer goes with it.
    QPointer<QTimer> watched(timer);
    delete tile;
    EXPECT_TRUE(watched.isNull());
}

TEST_F(ClockTileTest, ReviewImagesHaveNothingCutOrOverlapping)
{
    const struct {
        const char* name;
        ClockConfig config;
        bool sun;
    } cases[] = {
        {"clock", fourCities, false},
        {"clock-sun", zones({{"New York", "America/New_York"}, {"Tokyo", "Asia/Tokyo"}}), true},
        {"clock-one-city", zones({{"Mumbai", "Asia/Kolkata"}}), true},
    };
    // Half a minute gives a half-filled ring, and the moment lies after the 18:09 sunset of the
    // tiles with an arc.
    setNow(at(22, 48, 30));
    for (const auto& c : cases) {
        // At the narrow width texts may be cut, but nothing may overlap.
        for (const int width : {530, 348}) {
            const QString name =
                QString::fromLatin1(c.name) + (width < 530 ? QStringLiteral("-narrow") : QString());
            reviewTile(
                name, width,
                [&] {
                    return std::unique_ptr<TileView>(
                        c.sun ? new ClockTile(c.config, at(6, 42), at(18, 9), london())
                              : new ClockTile(c.config, std::nullopt, std::nullopt, london()));
                },
                [width](TileView& view, const QString& look) {
                    auto* tile = static_cast<ClockTile*>(&view);
                    Parts boxes = labelBoxes(QString(), tile->labels());
                    // Arc and ring take the same corner, so only the one in use goes into the
                    // boxes. isVisibleTo asks about the state inside the tile and does not depend
                    // on the window being shown.
                    if (tile->sunArc() && tile->sunArc()->isVisibleTo(tile))
                        boxes.push_back(childBox(QStringLiteral("arc"), tile->sunArc(), tile));
                    else if (tile->ring()->isVisibleTo(tile))
                        boxes.push_back(childBox(QStringLiteral("ring"), tile->ring(), tile));
                    boxes.push_back(
                        {QStringLiteral("divider"), tile->currentContentLayout().divider});
                    std::vector<const PaintedText*> labels = tile->labels();
                    // A world clock counts as one box on the card, and its own labels and icon are
                    // then checked inside it in its own coordinates.
                    for (const WorldClockView* clock : tile->worldClocks()) {
                        if (!clock->isVisibleTo(tile))
                            continue; // waits for a wider tile
                        boxes.push_back(childBox(clock->cityLabel().text, clock, tile));
                        const std::vector<const PaintedText*> inner{
                            &clock->cityLabel(), &clock->timeLabel(), &clock->offsetLabel()};
                        Parts parts = labelBoxes(QString(), inner);
                        parts.push_back({QStringLiteral("icon"), clock->iconRect()});
                        // The last argument lists the texts that must not be cut. It is empty for
                        // the narrow width, which leaves the check of the boxes in place.
                        const auto problems =
                            layoutProblems(clock->rect(), parts,
                                           width < 530 ? std::vector<const PaintedText*>{} : inner);
                        EXPECT_TRUE(problems.empty()) << look.toStdString() << "\n"
                                                      << describe(problems);
                    }
                    if (width < 530)
                        labels.clear(); // cuts allowed
                    const auto problems = layoutProblems(tile->contentRect(), boxes, labels);
                    EXPECT_TRUE(problems.empty()) << look.toStdString() << "\n"
                                                  << describe(problems);
                });
        }
    }
}
