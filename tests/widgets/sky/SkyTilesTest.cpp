/*
 * Tests the sky tiles from their text helpers up to rendered pixels. Fixed snapshots become tiles,
 * which are rendered at the board widths in light and dark, saved as PNGs and checked for cut or
 * colliding texts. Scoped objects replace the clock, the link opener and the locale for one test
 * and put them back when it ends. The last part feeds new snapshots into shown tiles, checks which
 * areas repaint, and compares the result with a tile built afresh from the same data.
 */
#include "widgets/sky/AlmanacSkyView.h"
#include "widgets/sky/AlmanacTile.h"
#include "widgets/sky/ArtOfDayTile.h"
#include "widgets/sky/AuroraTile.h"
#include "widgets/sky/EarthTile.h"
#include "widgets/sky/NextLaunchTile.h"
#include "widgets/sky/OverheadTile.h"
#include "widgets/sky/SkyPainting.h"

#include "tiles/ShownPicture.h"

#include "look/ChromeButton.h"
#include "look/Palette.h"
#include "look/Typography.h"
#include "look/UrlOpener.h"
#include "tiles/TileClock.h"

#include "../desk/DeskTesting.h"
#include "ShownTile.h"
#include "RenderHelper.h"
#include "SkySamples.h"
#include "UiEvents.h"
#include "WidthCases.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

using DeskTesting::renderTile;
using DeskTesting::tileWidths;
using Look = DeskTesting::Appearance;

// The tile clock fixed at a moment for the life of the object.
class FixedClock {
public:
    // The installed function reads now through this object, so assigning to now moves the tile
    // clock at once. That captured pointer is also why copying is ruled out.
    explicit FixedClock(const QDateTime& at) : now(at)
    {
        TileClock::setNowForTesting([this] { return now; });
    }
    // Takes the function out again; left in place, it would read from a destroyed object in the
    // next test.
    ~FixedClock() { TileClock::setNowForTesting({}); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
    QDateTime now;
};

// Catches links that would otherwise go to the system's opener, and keeps them in the order they
// were opened. It has to exist before the click it is meant to catch.
class RecordingOpener {
public:
    RecordingOpener()
    {
        UrlOpener::setOpenerForTesting([this](const QUrl& url) { opened.push_back(url); });
    }
    ~RecordingOpener() { UrlOpener::setOpenerForTesting({}); }
    RecordingOpener(const RecordingOpener&) = delete;
    RecordingOpener& operator=(const RecordingOpener&) = delete;
    std::vector<QUrl> opened;
};

// Writes beside the test program and makes the folder when needed. A picture of the same name is
// overwritten, so a name has to carry everything that sets its variant apart.
void writePng(const QImage& image, const QString& name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/sky-png");
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    EXPECT_TRUE(image.save(path)) << path.toStdString();
}

// Every look and width of a tile, written for the reviewer; each image must show the tile.
void reviewAll(const QString& name, const std::function<std::unique_ptr<TileView>()>& make,
               const std::function<void(TileView&, int width)>& check = {})
{
    for (const bool dark : {false, true}) {
        for (const int offset : {0, 1, 2}) {
            // The look has to be in force while the tile is built and rendered, so it is created
            // before the tile and outlives it.
            const Look look(dark, offset);
            for (const int width : tileWidths) {
                auto tile = make();
                const QImage image = renderTile(tile.get(), width, dark);
                // An ASSERT here leaves only this helper, not the calling test, so the remaining
                // variants of this tile are skipped while the test goes on.
                ASSERT_FALSE(image.isNull());
                writePng(image,
                         QStringLiteral("%1-%2-%3-%4")
                             .arg(name, dark ? QStringLiteral("dark") : QStringLiteral("light"))
                             .arg(offset)
                             .arg(width));
                // Runs after rendering, when the tile has been laid out at this width and its
                // labels have their final frames.
                if (check)
                    check(*tile, width);
            }
        }
    }
}

// A key text fits its frame: nothing of it is cut off.
void expectWhole(const PaintedText& text, const std::string& what)
{
    // What is shown equals the full text only when nothing was shortened to fit, so one comparison
    // covers any kind of cut.
    EXPECT_EQ(text.shownText(), text.text) << what << " is cut: " << text.shownText().toStdString();
}

// Runs the event loop until the condition holds, for at most two seconds (the visibility
// check runs every 0.75 s once the window is exposed).
bool waitFor(const std::function<bool()>& condition)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before events are processed, so one that already holds costs no
    // time. After the loop it is asked once more, which makes the result right even when it came
    // true in the last round.
    while (!condition() && timer.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

// Sends press and release straight to the widget, so the window need not be shown. The release
// reports no buttons held, as Qt does after the last button goes up. The point is in the widget's
// coordinates, so the widget needs its size first.
void clickAt(QWidget* widget, QPointF at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

} // namespace

// ---------------------------------------------------------------- almanac

TEST(AlmanacTile, TextsOfTheStatistics)
{
    // 43500 s is 12 x 3600 + 300, hence 12h 05m; a full day stays 24h and does not wrap to zero.
    EXPECT_EQ(AlmanacTile::duration(43500), QStringLiteral("12h 05m"));
    EXPECT_EQ(AlmanacTile::duration(86400), QStringLiteral("24h 00m"));
    EXPECT_EQ(AlmanacTile::duration(0), QStringLiteral("0h 00m"));
    EXPECT_EQ(AlmanacTile::duration(1e300), QStringLiteral("—"));
    // The change is rounded to whole minutes with halves away from zero: 29 s gives 0, 30 s gives
    // 1, and -90 s gives -2. A huge value is clamped to a million minutes and still printed,
    // unlike the duration, which becomes a dash.
    EXPECT_EQ(AlmanacTile::delta(29), QStringLiteral("±0m"));
    EXPECT_EQ(AlmanacTile::delta(30), QStringLiteral("+1m"));
    EXPECT_EQ(AlmanacTile::delta(-90), QStringLiteral("-2m"));
    EXPECT_EQ(AlmanacTile::delta(1e300), QStringLiteral("+1000000m"));

    // Keeps the default locale, because the clock format under test depends on it and the tests
    // that follow must find the old one; it is put back below.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QDateTime evening(QDate(2024, 3, 10), QTime(18, 12), QTimeZone("Asia/Tokyo"));
    EXPECT_EQ(
        AlmanacTile::interval(evening, evening.addSecs(53 * 60), QStringLiteral("Asia/Tokyo")),
        QStringLiteral("18:12–19:05"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(AlmanacTile::time(evening, QStringLiteral("Asia/Tokyo")), QStringLiteral("6:12 PM"));
    // 18:12 in Tokyo is 09:12 UTC, which in Oslo in early March is 10:12. The zone passed in
    // decides, not the one the moment carries.
    EXPECT_EQ(AlmanacTile::time(evening, QStringLiteral("Europe/Oslo")),
              QStringLiteral("10:12 AM"));
    EXPECT_EQ(AlmanacTile::time(std::nullopt, QStringLiteral("Europe/Oslo")), QStringLiteral("—"));
    EXPECT_EQ(
        AlmanacTile::interval(evening, evening.addSecs(53 * 60), QStringLiteral("Asia/Tokyo")),
        QStringLiteral("6:12 PM–7:05 PM"));
    // With either end unknown there is no interval to show, so a missing end gives a single dash
    // and not half a range.
    EXPECT_EQ(AlmanacTile::interval(evening, std::nullopt, QStringLiteral("Asia/Tokyo")),
              QStringLiteral("—"));
    QLocale::setDefault(before);

    AlmanacSnapshot s = SkySamples::almanac();
    s.moonIllumination = 0.996;
    // Without a sunrise the label shows a dash, while the day's length still reads 11h 07m because
    // it comes from a field of its own.
    s.sunrise.reset();
    const AlmanacTile tile(s);
    EXPECT_EQ(tile.statValues()[3].text, QStringLiteral("Waxing Crescent  ·  100%"));
    EXPECT_EQ(tile.statValues()[0].text, QStringLiteral("11h 07m  +6m"));
    EXPECT_EQ(tile.sunriseLabel().text, QStringLiteral("SUNRISE  —"));
}

TEST(AlmanacSkyView, PhasesAndTheSunOnItsArc)
{
    const AlmanacSnapshot s = SkySamples::almanac();
    const QSizeF size(400, 200);
    // For a height of 200 the horizon lies at 136 and the arc rises 97.92 above it, so the noon
    // sun stands at 38.08 from the top.
    const qreal horizon = 0.68 * 200, lift = 0.72 * horizon;
    using Phase = AlmanacSkyView::Phase;
    // During dawn and dusk the sun rests on the horizon at a tenth and nine tenths of the width,
    // 40 and 360 of 400. By day it travels between them, and at night there is no sun point at
    // all.
    struct Case {
        QDateTime at;
        Phase phase;
        std::optional<QPointF> sun;
    } cases[] = {
        {SkySamples::oslo(5, 0), Phase::night, std::nullopt},
        {SkySamples::oslo(6, 30), Phase::dawn, QPointF(40, horizon)},
        {SkySamples::oslo(12, 28, 10).addSecs(30), Phase::day, QPointF(200, horizon - lift)},
        {SkySamples::oslo(18, 20), Phase::dusk, QPointF(360, horizon)},
        {SkySamples::oslo(20, 0), Phase::night, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AlmanacSkyView::phase(s, c.at), c.phase) << c.at.toString().toStdString();
        const auto sun = AlmanacSkyView::sunPoint(s, c.at, size);
        // Both sides must agree on whether there is a sun before either value is read.
        ASSERT_EQ(sun.has_value(), c.sun.has_value());
        if (sun) {
            EXPECT_NEAR(sun->x(), c.sun->x(), 0.01);
            EXPECT_NEAR(sun->y(), c.sun->y(), 0.01);
        }
    }
    // Sunrise equal to sunset: the elapsed seconds are the progress.
    AlmanacSnapshot flat = s;
    // A day of no length would mean dividing by zero. Half a second after sunrise counts as
    // progress 0.5, which lands in the middle: 40 + 0.5 x 320 = 200.
    flat.sunset = flat.sunrise;
    flat.lastLight = flat.sunrise->addSecs(3600);
    EXPECT_NEAR(AlmanacSkyView::sunPoint(flat, flat.sunrise->addMSecs(500), size)->x(), 200, 0.01);
    EXPECT_EQ(AlmanacSkyView::moonShadowOrigin(0.5, size).x(), 0.78 * 400 - 12 + 8.4);
}

TEST(AlmanacSkyView, AtSolarNoonTheSunShinesInTheMiddle)
{
    const AlmanacSnapshot s = SkySamples::almanac();
    // The clock has to be set before the view is built and painted, since the sun's place comes
    // from the current time.
    const FixedClock clock(*s.solarNoon);
    AlmanacSkyView sky(s);
    const QImage image = RenderHelper::render(&sky, QSize(400, 200));
    const qreal horizon = 0.68 * 200;
    // The arc's top is 136 - 97.92 = 38.08, so row 38 in the middle column goes through the sun's
    // centre.
    const QColor centre = RenderHelper::colorAt(image, 200, int(horizon - 0.72 * horizon));
    // The sun's core (1.0, 0.88, 0.58) with its white spot, far brighter than the day sky.
    EXPECT_GT(centre.redF(), 0.95);
    EXPECT_GT(centre.greenF(), 0.85);
    // The same row, 140 pixels further left: sky at the same height but away from the sun's core,
    // so a sky that is bright all over would fail here.
    const QColor left = RenderHelper::colorAt(image, 60, int(horizon - 0.72 * horizon));
    EXPECT_LT(left.redF(), 0.6);
    writePng(image, QStringLiteral("almanac-sky-noon"));
}

TEST(AlmanacTile, EveryLookKeepsTheTimesWhole)
{
    // In the sample day 10:00 lies between sunrise and solar noon, so the pictures show the day
    // sky and come out the same in each run.
    const FixedClock clock(SkySamples::oslo(10, 0));
    reviewAll(
        QStringLiteral("almanac"),
        [] { return std::make_unique<AlmanacTile>(SkySamples::almanac()); },
        [](TileView& t, int width) {
            // The cast holds because the maker in this same call builds that very type.
            const auto& tile = static_cast<AlmanacTile&>(t);
            const std::string w = std::to_string(width);
            for (const PaintedText* label :
                 {&tile.firstLightLabel(), &tile.sunriseLabel(), &tile.noonLabel(),
                  &tile.sunsetLabel(), &tile.lastLightLabel()})
                expectWhole(*label, "sky label at " + w);
            for (std::size_t i = 0; i < 3; ++i)
                expectWhole(tile.statValues()[i], "statistic at " + w);
            // The moon's name may be cut, never its percentage.
            EXPECT_TRUE(tile.statValues()[3].shownText().contains(QLatin1Char('%'))) << w;
            // The sunrise and sunset labels never run into each other.
            EXPECT_LE(tile.sunriseLabel().frame.right(), tile.sunsetLabel().frame.left()) << w;
        });
}

// ---------------------------------------------------------------- overhead

TEST(OverheadTile, RowsSummaryAndEmptyMessage)
{
    // Up to seven aircraft each get a row, and the summary then names the place. Above seven it
    // says how many of them are listed instead.
    const OverheadTile few(SkySamples::overhead(5));
    EXPECT_EQ(few.rows().size(), 5u);
    EXPECT_EQ(few.summaryLabel().text, QStringLiteral("5 WITHIN 50 NM · OSLO"));
    EXPECT_TRUE(few.rows()[0]->isHighlighted());
    EXPECT_FALSE(few.rows()[1]->isHighlighted());

    const OverheadTile many(SkySamples::overhead(9));
    EXPECT_EQ(many.rows().size(), 7u);
    EXPECT_EQ(many.summaryLabel().text, QStringLiteral("9 WITHIN 50 NM · NEAREST 7"));
    // The limit is on the rows only; the radar still draws all nine.
    EXPECT_EQ(many.radar()->aircraft().size(), 9u);
    EXPECT_FALSE(many.emptyLabel().visible);

    // With nothing in range the column headings give way to the message, while the summary still
    // counts, with a zero.
    const OverheadTile none(SkySamples::overhead(0));
    EXPECT_TRUE(none.rows().empty());
    EXPECT_TRUE(none.emptyLabel().visible);
    EXPECT_FALSE(none.headerLabels()[0].visible);
    EXPECT_EQ(none.emptyLabel().text, QStringLiteral("No aircraft within 50 nm of Oslo."));
    EXPECT_EQ(none.summaryLabel().text, QStringLiteral("0 WITHIN 50 NM · OSLO"));

    // Level flight reaches up to and including 100 either way; an arrow starts at 101. An unknown
    // rate looks the same as a level one.
    EXPECT_EQ(OverheadFlightRowView::trend(100), QStringLiteral("·"));
    EXPECT_EQ(OverheadFlightRowView::trend(-100), QStringLiteral("·"));
    EXPECT_EQ(OverheadFlightRowView::trend(101), QStringLiteral("↑"));
    EXPECT_EQ(OverheadFlightRowView::trend(-101), QStringLiteral("↓"));
    EXPECT_EQ(OverheadFlightRowView::trend(std::nullopt), QStringLiteral("·"));
    // Unknown values are spoken in words, where the row itself shows a dash.
    const auto unknown = SkySamples::aircraft("ABC1", 12.34, 0, std::nullopt, 0, std::nullopt);
    EXPECT_EQ(OverheadFlightRowView::spokenText(unknown),
              QStringLiteral("ABC1, unknown type, altitude unknown, 12.3 nautical miles"));
    EXPECT_EQ(OverheadFlightRowView::altitudeText(std::nullopt), QStringLiteral("—"));
}

TEST(OverheadRadarView, AircraftPlacesAndTheSweepClock)
{
    // The centre is at 62, 62 and the outer ring has radius 50, so with a range of 50 one nautical
    // mile is one pixel.
    const QSizeF size(124, 124); // ρ = 50
    auto a = SkySamples::aircraft("FAR", 80, 90, 1000, 0);
    EXPECT_EQ(OverheadRadarView::aircraftPoint(a, 50, size), QPointF(112, 62)); // on the ring
    // Half the range due south: y grows downwards, so the point is 25 below the centre, at 87.
    a.distance = 25;
    a.bearing = 180;
    const QPointF south = OverheadRadarView::aircraftPoint(a, 50, size);
    EXPECT_NEAR(south.x(), 62, 1e-9);
    EXPECT_NEAR(south.y(), 87, 1e-9);
    // A range of 0.2 is treated as 1. Distance 0.5 is then half the radius, 25 up from the centre;
    // without that floor it would land on the ring.
    a.distance = 0.5;
    a.bearing = 0;
    EXPECT_NEAR(OverheadRadarView::aircraftPoint(a, 0.2, size).y(), 62 - 25, 1e-9); // range ≥ 1

    // The sweep turns once in six seconds of clock time. Noon falls on a whole turn, so 1.5 s
    // later it has made a quarter and 6 s later it is back at zero.
    const QDateTime t = SkyTesting::utc(2024, 5, 10, 12);
    EXPECT_NEAR(OverheadRadarView::sweepAngle(t.addMSecs(1500)), 3.141592653589793 / 2, 1e-9);
    EXPECT_NEAR(OverheadRadarView::sweepAngle(t.addMSecs(6000)), 0, 1e-9);
}

TEST(OverheadTile, TheSweepRunsOnlyWhileTheTileIsShown)
{
    QWidget window;
    window.resize(500, 300);
    // The window is the parent and destroys the tile with itself, so nothing here deletes it.
    auto* tile = new OverheadTile(SkySamples::overhead(3), &window);
    tile->setGeometry(0, 0, 412, 256);
    window.show();
    // The sweep starts only after the window is exposed and the visibility check has run, so the
    // start has to be waited for. The stops below are read at once, without processing events, and
    // so must happen within hide().
    ASSERT_TRUE(waitFor([&] { return tile->radar()->isSweeping(); }));
    tile->hide();
    EXPECT_FALSE(tile->radar()->isSweeping());
    tile->show();
    EXPECT_TRUE(tile->radar()->isSweeping());
    window.hide();
    EXPECT_FALSE(tile->radar()->isSweeping());
}

TEST(OverheadTile, EveryLook)
{
    // Holds the sweep at one second past a full turn, so that the radar looks the same in each
    // picture.
    const FixedClock clock(SkyTesting::utc(2024, 5, 10, 12, 0, 1));
    reviewAll(
        QStringLiteral("overhead"),
        [] { return std::make_unique<OverheadTile>(SkySamples::overhead()); },
        [](TileView& t, int width) {
            const auto& tile = static_cast<OverheadTile&>(t);
            for (const OverheadFlightRowView* row : tile.rows()) {
                expectWhole(row->callsignLabel(), "callsign at " + std::to_string(width));
                expectWhole(row->altitudeLabel(), "altitude at " + std::to_string(width));
                expectWhole(row->distanceLabel(), "distance at " + std::to_string(width));
            }
        });
    reviewAll(QStringLiteral("overhead-empty"),
              [] { return std::make_unique<OverheadTile>(SkySamples::overhead(0)); });
}

// ---------------------------------------------------------------- aurora

TEST(AuroraTile, VerdictTable)
{
    // The rows sit on both sides of each limit. Under 10 the answer is no, whatever the clouds;
    // from 10 to 29 it is a maybe, even at 90 percent cloud; from 30 on the clouds decide, and
    // only above 50 do they spoil it.
    struct Case {
        qint64 probability, clouds;
        const char* direction;
        const char* verdict;
    } cases[] = {
        {9, 0, "north", "Not tonight"},
        {9, 100, "north", "Not tonight"},
        {10, 90, "north", "Maybe low on the northern horizon"},
        {29, 0, "south", "Maybe low on the southern horizon"},
        {30, 51, "north", "Aurora likely, but clouds"},
        {30, 50, "south", "Look south after dark"},
        {100, 0, "north", "Look north after dark"},
    };
    for (const Case& c : cases) {
        AuroraSnapshot s = SkySamples::aurora(c.probability, c.clouds);
        s.lookDirection = QString::fromLatin1(c.direction);
        EXPECT_EQ(AuroraTile::verdict(s), QString::fromUtf8(c.verdict)) << c.probability;
    }
    // Zero is a real reading and is printed as such, not treated as missing.
    AuroraSnapshot calm = SkySamples::aurora(5, 20);
    calm.windSpeed = 0;
    calm.density = 0;
    EXPECT_EQ(AuroraTile::stats(calm), QStringLiteral("Clouds 20%  ·  Wind 0 km/s  ·  0.00 p/cm³"));
    // The wind is rounded to a whole number, 451.5 to 452, and the density always gets two
    // decimals in these texts.
    EXPECT_EQ(AuroraTile::stats(SkySamples::aurora()),
              QStringLiteral("Clouds 20%  ·  Wind 452 km/s  ·  3.20 p/cm³"));
}

TEST(KpScaleView, LitSegments)
{
    // The index is rounded and one is added, since segment one stands for zero: 4.49 gives 4 + 1 =
    // 5 and 4.5 gives 5 + 1 = 6. The result is held between 1 and 9, so one segment stays lit
    // below zero.
    EXPECT_EQ(KpScaleView::litSegments(4.49), 5);
    EXPECT_EQ(KpScaleView::litSegments(4.5), 6);
    EXPECT_EQ(KpScaleView::litSegments(0), 1);
    EXPECT_EQ(KpScaleView::litSegments(-3), 1);
    EXPECT_EQ(KpScaleView::litSegments(8), 9);
    EXPECT_EQ(KpScaleView::litSegments(12), 9);
    // The drawn value is limited to 9, while the spoken name keeps the figure that was passed in.
    const KpScaleView scale(12);
    EXPECT_EQ(scale.kp(), 9);
    EXPECT_EQ(scale.accessibleName(), QStringLiteral("Kp index 12.0"));
}

TEST(AuroraTile, EveryLook)
{
    reviewAll(
        QStringLiteral("aurora"), [] { return std::make_unique<AuroraTile>(SkySamples::aurora()); },
        [](TileView& t, int width) {
            const auto& tile = static_cast<AuroraTile&>(t);
            expectWhole(tile.probabilityLabel(), "chance at " + std::to_string(width));
            expectWhole(tile.kpLabel(), "index at " + std::to_string(width));
            // The readings (cloud cover, solar wind, density) are shown whole.
            const QString readings = tile.statsLabel().shownLines().join(u' ');
            // Line breaks take the place of spaces, so white space is evened out on both sides
            // before the comparison.
            EXPECT_EQ(readings.simplified(), tile.statsLabel().text.simplified())
                << "readings at " << width << ": " << readings.toStdString();
            // A line that ends in a slash means that a unit such as km/s was broken across two
            // lines. The slash may be followed by an invisible word joiner, so both endings are
            // looked for.
            for (const QString& line : tile.statsLabel().shownLines())
                EXPECT_FALSE(line.endsWith(u'/') || line.endsWith(QStringLiteral("/\u2060")))
                    << "a unit split at " << width << ": " << readings.toStdString();
        });
}

// ---------------------------------------------------------------- earth

TEST(EarthTile, TheCaptureTimeIsInUtcWhateverTheZone)
{
    // The same moment as the sample's, but in Tokyo it is already 06:08 on March 5. A text that
    // used the moment's own zone would get both the day and the hour wrong.
    const QDateTime tokyo =
        SkyTesting::utc(2025, 3, 4, 21, 8, 30).toTimeZone(QTimeZone("Asia/Tokyo"));
    EXPECT_EQ(EarthCardView::dateText(tokyo), QStringLiteral("Mar 4 · 21:08 UTC"));
    EarthSnapshot s = SkySamples::earth(false);
    s.date = tokyo;
    const EarthTile tile(s);
    EXPECT_EQ(tile.card()->dateLabel().text, QStringLiteral("Mar 4 · 21:08 UTC"));
    EXPECT_EQ(tile.card()->accessibleName(),
              QStringLiteral("Earth from DSCOVR EPIC, Mar 4 · 21:08 UTC"));
    EXPECT_FALSE(tile.card()->hasPicture());
    // A wide card gives the picture its full height, 180. In the nearly square one the width is
    // what limits it: 156 is 0.52 of 300, which leaves room for the texts.
    EXPECT_EQ(EarthCardView::pictureSide(QSizeF(400, 180)), 180);
    EXPECT_EQ(EarthCardView::pictureSide(QSizeF(300, 280)), 156);
}

TEST(SkyCards, ClicksOpenOnlyWebLinks)
{
    // Put in place before any click, so the links of all cases end up in this list and none leaves
    // the test.
    RecordingOpener opener;
    struct Case {
        QUrl link;
        bool opens;
    } cases[] = {{QUrl("https://epic.gsfc.nasa.gov/"), true},
                 {QUrl("http://example.org/art"), true},
                 {QUrl("file:///etc/passwd"), false},
                 {QUrl("javascript:alert(1)"), false}};
    for (const Case& c : cases) {
        opener.opened.clear();
        EarthSnapshot earth = SkySamples::earth(false);
        earth.link = c.link;
        EarthTile earthTile(earth);
        earthTile.resize(412, int(earthTile.fixedHeight()));
        // The card gets its size directly, because the tile is never shown here and the click has
        // to land inside the card.
        earthTile.card()->resize(376, 266);
        clickAt(earthTile.card(), QPointF(100, 100));
        ArtOfDaySnapshot art = SkySamples::art(false);
        art.link = c.link;
        ArtOfDayTile artTile(art);
        artTile.card()->resize(376, 266);
        clickAt(artTile.card(), QPointF(100, 100));
        EXPECT_EQ(artTile.card()->accessibilityPerformPress(), c.opens);
        // A web link is opened three times: by the click on the Earth card, the click on the art
        // card and the accessible press. For other schemes the press also reports false.
        EXPECT_EQ(opener.opened.size(), c.opens ? 3u : 0u) << c.link.toString().toStdString();
    }
    // A release outside the card, or no link at all, opens nothing.
    opener.opened.clear();
    ArtOfDaySnapshot none = SkySamples::art(false);
    // Without a link the card also offers no tooltip and refuses the accessible press, so nothing
    // hints at an action.
    none.link.reset();
    ArtOfDayTile unlinked(none);
    unlinked.card()->resize(300, 200);
    clickAt(unlinked.card(), QPointF(10, 10));
    EXPECT_FALSE(unlinked.card()->accessibilityPerformPress());
    EXPECT_TRUE(unlinked.card()->toolTip().isEmpty());
    EXPECT_TRUE(opener.opened.empty());
}

TEST(EarthTile, EveryLook)
{
    reviewAll(
        QStringLiteral("earth"), [] { return std::make_unique<EarthTile>(SkySamples::earth()); },
        [](TileView& t, int width) {
            expectWhole(static_cast<EarthTile&>(t).card()->dateLabel(),
                        "capture time at " + std::to_string(width));
        });
    reviewAll(QStringLiteral("earth-nopicture"),
              [] { return std::make_unique<EarthTile>(SkySamples::earth(false)); });
}

// ---------------------------------------------------------------- launch

TEST(NextLaunchTile, CountdownTexts)
{
    const QDateTime now = SkyTesting::utc(2026, 12, 20, 12);
    const auto in = [&](qint64 ms) { return std::optional<QDateTime>(now.addMSecs(ms)); };
    // From a day up the seconds are left out, so 2 d 3 h 4 min 5 s reads 2d 03h 04m. Parts are
    // cut, not rounded: 900 ms before the launch already shows 00:00. LIFTOFF lasts from zero
    // until just under two hours after; at exactly 7,200,000 ms the text returns to a countdown
    // standing at zero.
    struct Case {
        qint64 ms;
        const char* text;
    } cases[] = {
        {((2 * 24 + 3) * 60 + 4) * 60'000 + 5'000, "T− 2d 03h 04m"},
        {(3 * 60 + 4) * 60'000 + 5'000, "T− 03:04:05"},
        {4 * 60'000 + 5'000, "T− 04:05"},
        {900, "T− 00:00"},
        {3'600'000, "T− 01:00:00"},
        {86'400'000, "T− 1d 00h 00m"},
        {0, "LIFTOFF"},
        {-7'199'000, "LIFTOFF"},
        {-7'200'000, "T− 00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextLaunchTile::countdown(in(c.ms), now), QString::fromUtf8(c.text)) << c.ms;
    EXPECT_EQ(NextLaunchTile::countdown(std::nullopt, now), QStringLiteral("TBD"));
    // An empty part takes its separator with it, so a missing provider leaves just the rocket's
    // name.
    EXPECT_EQ(NextLaunchTile::joined(QString(), QStringLiteral("Electron")),
              QStringLiteral("Electron"));
    EXPECT_EQ(NextLaunchTile::joined(QString(), QString()), QString());
}

TEST(NextLaunchTile, TheCountdownTicksOnTheClockOnlyWhileShown)
{
    FixedClock clock(SkyTesting::utc(2026, 12, 20, 12));
    QWidget window;
    window.resize(500, 400);
    auto* tile = new NextLaunchTile(SkySamples::launch(clock.now.addSecs(65)), &window);
    tile->setGeometry(0, 0, 412, 344);
    EXPECT_EQ(tile->countdownLabel().text, QStringLiteral("T− 01:05"));
    // Building the tile sets the text but starts no timer; ticking waits until the tile can be
    // seen.
    EXPECT_FALSE(tile->isTicking());
    window.show();
    ASSERT_TRUE(waitFor([&] { return tile->isTicking(); }));
    // Moves the clock and asks for the update by hand, so the new text does not depend on the
    // timer's pace: 65 s less 5 s is 01:00.
    clock.now = clock.now.addSecs(5);
    tile->updateCountdown();
    EXPECT_EQ(tile->countdownLabel().text, QStringLiteral("T− 01:00"));
    window.hide();
    EXPECT_FALSE(tile->isTicking());
}

TEST(NextLaunchTile, OnlyAWebLinkGetsAWatchButton)
{
    RecordingOpener opener;
    const QDateTime net = SkyTesting::utc(2026, 12, 21);
    const NextLaunchTile watch(SkySamples::launch(net));
    // Stops here when there is no button, since the next line calls through the pointer.
    ASSERT_TRUE(watch.watchButton());
    watch.watchButton()->onClick();
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0].host(), QStringLiteral("www.youtube.com"));

    LaunchSnapshot odd = SkySamples::launch(net);
    // A link that is present but not for the web counts as no webcast: the button is left out, not
    // merely made idle.
    odd.webcast = QUrl(QStringLiteral("file:///usr/bin/xterm"));
    EXPECT_FALSE(NextLaunchTile(odd).watchButton());
    EXPECT_FALSE(NextLaunchTile(SkySamples::launch(net, false)).watchButton());
}

TEST(NextLaunchTile, EveryLook)
{
    const FixedClock clock(SkyTesting::utc(2026, 12, 20, 12));
    reviewAll(
        QStringLiteral("launch"),
        [&] {
            // 183,845 s is 2 d 3 h 4 min 5 s, so this run shows the countdown with days; the one
            // below, 3 h 4 min 5 s, shows hours, minutes and seconds and has no provider either.
            return std::make_unique<NextLaunchTile>(SkySamples::launch(clock.now.addSecs(183'845)));
        },
        [](TileView& t, int width) {
            expectWhole(static_cast<NextLaunchTile&>(t).countdownLabel(),
                        "countdown at " + std::to_string(width));
        });
    reviewAll(QStringLiteral("launch-nowebcast"), [&] {
        LaunchSnapshot s = SkySamples::launch(clock.now.addSecs(3 * 3600 + 245), false);
        s.provider.clear();
        return std::make_unique<NextLaunchTile>(s);
    });
}

// ---------------------------------------------------------------- art

// The painting fills the card (or a plain backdrop stands in), the scrim darkens its foot,
// and the texts stack up from the bottom inside the card with the date whole.
TEST(ArtOfDayTile, EveryLook)
{
    const QColor painted(180, 140, 60); // the sample picture's colour
    // Allows 24 steps per channel, room for JPEG loss and scaling, and still far from the plain
    // backdrop.
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
               std::abs(a.blue() - b.blue()) < 24;
    };
    for (const bool picture : {true, false}) {
        reviewAll(
            picture ? QStringLiteral("art") : QStringLiteral("art-nopicture"),
            [picture] { return std::make_unique<ArtOfDayTile>(SkySamples::art(picture)); },
            [&](TileView& t, int width) {
                const std::string at =
                    (picture ? "picture at " : "no picture at ") + std::to_string(width);
                ArtCardView* card = static_cast<ArtOfDayTile&>(t).card();
                ASSERT_GT(card->width(), 0) << at;
                EXPECT_EQ(card->hasPicture(), picture) << at;
                const QImage drawn = card->grab().toImage();
                // The 893 × 716 sample is kept only as large as the card it covers.
                const QSize kept = card->keptPicture().size();
                // Covering a card means that one side matches and the other may stick out, so it
                // is enough that either side is no larger than the card, give or take a pixel of
                // rounding.
                EXPECT_TRUE(!picture || kept.width() <= card->width() + 1 ||
                            kept.height() <= card->height() + 1)
                    << at << ": kept at " << kept.width() << " x " << kept.height();
                const int middle = drawn.width() / 2;
                // A fifth of the way down the painting should show nearly in its own colour; eight
                // pixels above the bottom the scrim must have darkened it by more than 40 steps of
                // lightness.
                const QColor top = drawn.pixelColor(middle, drawn.height() / 5);
                const QColor foot = drawn.pixelColor(middle, drawn.height() - 8);
                EXPECT_EQ(near(top, painted), picture) << at;
                EXPECT_LT(foot.lightness(), top.lightness() - 40) << at << ": no scrim";

                const QRectF inside(0, 0, card->width(), card->height());
                const PaintedText* stack[] = {&card->titleLabel(), &card->artistLabel(),
                                              &card->dateLabel(), &card->creditLabel()};
                for (const PaintedText* text : stack)
                    EXPECT_TRUE(inside.contains(text->frame))
                        << at << ": " << text->text.toStdString() << " leaves the card";
                // The order in the array is the order on the card from top to bottom, so comparing
                // neighbours covers the whole stack.
                for (std::size_t i = 1; i < std::size(stack); ++i)
                    EXPECT_LE(stack[i - 1]->frame.bottom(), stack[i]->frame.top())
                        << at << ": " << stack[i]->text.toStdString() << " overlaps";
                expectWhole(card->dateLabel(), "date " + at);
            });
    }
}

TEST(SkyPictures, FillingCropsTheMiddle)
{
    // A portrait picture in a wide card loses equal bands at the top and the bottom.
    const QRectF portrait = SkyPainting::fillSource(QSizeF(100, 200), QSizeF(300, 150));
    EXPECT_EQ(portrait, QRectF(0, 75, 100, 50));
    const QRectF landscape = SkyPainting::fillSource(QSizeF(400, 100), QSizeF(100, 100));
    EXPECT_EQ(landscape, QRectF(150, 0, 100, 100));
    // A picture without an area has no proportions to work with and gives an empty part.
    EXPECT_TRUE(SkyPainting::fillSource(QSizeF(0, 10), QSizeF(10, 10)).isEmpty());
    // Stored bytes that are no picture give none; a large one is decoded small.
    EXPECT_TRUE(ShownPicture(QByteArray("nope")).covering({100, 100}).isNull());
    // The second argument limits the longer side: 3000 is decoded down to 1600.
    EXPECT_EQ(ShownPicture(SkyTesting::jpeg(3000, 1500), 1600).size().width(), 1600);
}

// ---------------------------------------------------------------- the longest texts

namespace {

// US English for the life of the object: 12-hour times, the widest a clock label gets.
class TwelveHourClock {
public:
    // The old locale is saved in the initialiser, before the body replaces it. The destructor puts
    // it back even when an ASSERT leaves the test early.
    TwelveHourClock() : m_saved(QLocale())
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    ~TwelveHourClock() { QLocale::setDefault(m_saved); }
    TwelveHourClock(const TwelveHourClock&) = delete;
    TwelveHourClock& operator=(const TwelveHourClock&) = delete;

private:
    QLocale m_saved;
};

// Two-digit hours at both ends of a long summer day, the longest moon name at full.
AlmanacSnapshot longAlmanac()
{
    // The fields are chosen for the width of their texts and do not agree with each other: 11:58
    // to 23:48 is not 19 h 48 min. That works because the tile prints the day's length as given.
    AlmanacSnapshot s = SkySamples::almanac();
    s.placeName = QStringLiteral("Saint-Jean-sur-Richelieu");
    s.firstLight = SkySamples::oslo(10, 48);
    s.sunrise = SkySamples::oslo(11, 58);
    s.solarNoon = SkySamples::oslo(12, 28);
    // Adding eleven hours to 12:48 gives 23:48, which a twelve-hour clock writes as 11:48 PM.
    s.sunset = SkySamples::oslo(12, 48).addSecs(11 * 3600);
    s.lastLight = SkySamples::oslo(12, 58).addSecs(11 * 3600);
    s.goldenStart = SkySamples::oslo(10, 28).addSecs(12 * 3600);
    s.blueStart = s.sunset;
    s.dayLength = 19 * 3600 + 48 * 60;
    s.dayLengthDelta = -12 * 60;
    s.moonName = QStringLiteral("Waning Gibbous");
    s.moonIllumination = 1;
    return s;
}

// A storm: three-digit chance, clouds and wind, two-digit density.
AuroraSnapshot stormAurora()
{
    // The wind is printed without decimals and the density with two, so these read 1088 km/s and
    // 48.75 p/cm³, the texts looked for below.
    AuroraSnapshot s = SkySamples::aurora(100, 100);
    s.placeName = QStringLiteral("Utqiaġvik");
    s.kp = 9;
    s.windSpeed = 1088.4;
    s.density = 48.75;
    return s;
}

// Each parameter holds the dark flag, the text size offset and a placement that carries the width;
// the tests take it apart in that order.
class SkyWidths : public ::testing::TestWithParam<WidthCases::Case> {};

} // namespace

// Every sky label keeps its name and its time, whole; the statistics' times are whole; the
// title is whole beside the place.
TEST_P(SkyWidths, AlmanacKeepsItsNamedTimesWhole)
{
    // The locale and the clock come before the tile, because its texts are made when it is built.
    const TwelveHourClock twelveHours;
    const FixedClock clock(SkySamples::oslo(10, 0));
    const auto [dark, offset, placement] = GetParam();
    const Look look(dark, offset);
    AlmanacTile tile(longAlmanac());
    // Rendering lays the tile out at this width; the label frames read below have no meaning
    // before that.
    const QImage image = renderTile(&tile, placement.width, dark);
    const std::pair<const char*, const PaintedText*> labels[] = {
        {"FIRST LIGHT", &tile.firstLightLabel()},
        {"SUNRISE", &tile.sunriseLabel()},
        {"SOLAR NOON", &tile.noonLabel()},
        {"SUNSET", &tile.sunsetLabel()},
        {"LAST LIGHT", &tile.lastLightLabel()}};
    std::vector<QRectF> boxes;
    for (const auto& [name, label] : labels) {
        // A bare time such as 11:58 PM has eight characters, so the length check that follows
        // fails when a label drops its name to fit. expectWhole alone would miss that, since the
        // shortened text could still be shown in full.
        expectWhole(*label, name);
        // A time on its own says nothing of which it is.
        EXPECT_GT(label->text.size(), 9) << name << " reads \"" << label->text.toStdString() << '"';
        // Takes the area of the text itself and not the label's frame, since frames may overlap
        // where no letters meet.
        boxes.push_back(label->textRect());
    }
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(boxes[i].intersects(boxes[j]))
                << labels[i].first << " runs into " << labels[j].first;
    for (std::size_t i = 0; i < 3; ++i)
        expectWhole(tile.statValues()[i], "statistic");
    for (const PaintedText& caption : tile.statCaptions())
        expectWhole(caption, "statistic's caption");
    // The moon's name may be shortened, but the percentage at the end has to survive.
    EXPECT_TRUE(tile.statValues()[3].shownText().contains(QStringLiteral("100%")));
    EXPECT_EQ(WidthCases::lines(WidthCases::headerProblems(tile)), "");
    writePng(image, QStringLiteral("almanac-long-%1-%2-%3")
                        .arg(dark ? "dark" : "light")
                        .arg(offset)
                        .arg(placement.width));
}

// Each reading keeps its value and unit on one line; the chance and the index are whole.
TEST_P(SkyWidths, AuroraKeepsEachReadingOnOneLine)
{
    const auto [dark, offset, placement] = GetParam();
    const Look look(dark, offset);
    AuroraTile tile(stormAurora());
    const QImage image = renderTile(&tile, placement.width, dark);
    expectWhole(tile.probabilityLabel(), "chance");
    expectWhole(tile.kpLabel(), "index");
    // The label may wrap, so the readings are judged line by line as drawn.
    const QStringList lines = tile.statsLabel().shownLines();
    const QString readings = lines.join(u' ');
    EXPECT_EQ(readings.simplified(), tile.statsLabel().text.simplified()) << readings.toStdString();
    for (const QString& reading : {QStringLiteral("Clouds 100%"), QStringLiteral("Wind 1088 km/s"),
                                   QStringLiteral("48.75 p/cm³")}) {
        // Takes its own copy of the line, strips the invisible word joiners and turns no-break
        // spaces into plain ones. Those characters keep a reading together when it wraps, but
        // would hide a match with the plain text.
        const bool together = std::any_of(lines.begin(), lines.end(), [&](QString line) {
            line.remove(QChar(0x2060));
            line.replace(QChar(0x00a0), u' ');
            return line.contains(reading);
        });
        EXPECT_TRUE(together) << reading.toStdString()
                              << " is split: " << lines.join(QStringLiteral(" | ")).toStdString();
    }
    // Wrapping must not push the readings out through the bottom of the tile; one pixel is allowed
    // for rounding.
    EXPECT_LE(tile.statsLabel().frame.bottom(), tile.contentRect().bottom() + 1);
    writePng(image, QStringLiteral("aurora-storm-%1-%2-%3")
                        .arg(dark ? "dark" : "light")
                        .arg(offset)
                        .arg(placement.width));
}

// The picture's caption (the feed's usual sentence) is drawn whole beside the capture time.
TEST_P(SkyWidths, EarthCaptionIsWhole)
{
    const auto [dark, offset, placement] = GetParam();
    const Look look(dark, offset);
    for (const bool picture : {true, false}) {
        EarthTile tile(SkySamples::earth(picture));
        const QImage image = renderTile(&tile, placement.width, dark);
        const EarthCardView& card = *tile.card();
        expectWhole(card.dateLabel(), "capture time");
        expectWhole(card.detailLabel(), "caption");
        expectWhole(card.captionLabel(), "eyebrow");
        expectWhole(card.creditLabel(), "credit");
        // The link label takes part in the overlap check only; unlike the other four it is not
        // required to be shown whole.
        const PaintedText* texts[] = {&card.captionLabel(), &card.dateLabel(), &card.detailLabel(),
                                      &card.creditLabel(), &card.linkLabel()};
        for (std::size_t i = 0; i < std::size(texts); ++i)
            for (std::size_t j = i + 1; j < std::size(texts); ++j)
                EXPECT_FALSE(texts[i]->textRect().intersects(texts[j]->textRect()))
                    << texts[i]->text.toStdString() << " runs into "
                    << texts[j]->text.toStdString();
        if (picture)
            writePng(image, QStringLiteral("earth-long-%1-%2-%3")
                                .arg(dark ? "dark" : "light")
                                .arg(offset)
                                .arg(placement.width));
    }
}

// Runs each SkyWidths test once for each case in the shared list, and names the runs with its
// helper so that a failure tells which width and look it was.
INSTANTIATE_TEST_SUITE_P(BoardWidths, SkyWidths, ::testing::ValuesIn(WidthCases::all()),
                         WidthCases::name);

// ---------------------------------------------------------------- new data in place

namespace {

// One tile, built from a snapshot, in a window of its own.
template <class Tile> struct Shown : ShownTile<Tile> {
    template <class Snapshot>
    Shown(const Snapshot& snapshot, int width) : ShownTile<Tile>(new Tile(snapshot), width)
    {
    }
};

// A change to a snapshot, with where painting may happen (`allowed`) and where it must
// (`needed`), in the tile's coordinates.
template <class Tile, class Snapshot> struct InPlaceCase {
    // Shown in the trace of a failure together with the width and the text offset.
    const char* name;
    std::function<void(Snapshot&)> change;
    // Functions of the tile and not fixed regions, because the places depend on the width. They
    // are called after the new snapshot is in, so they describe the new layout. What is needed has
    // to lie within what is allowed.
    std::function<QRegion(const Tile&)> allowed, needed;
};

// Given for both regions it means that the change must cause no painting at all.
template <class Tile> QRegion nothing(const Tile&)
{
    return {};
}

// Where a text painted by the tile (or a layer covering it) stands, with room for its ink.
QRegion textArea(const PaintedText& text)
{
    // Letters may reach slightly past their frame, hence three pixels on each side; rounding
    // outwards keeps fractions of a pixel inside the region.
    return QRegion(text.frame.adjusted(-3, -3, 3, 3).toAlignedRect());
}

QRegion viewArea(const QWidget* view)
{
    // The geometry is in the parent's coordinates, so this suits direct children of the tile;
    // views deeper down have to be translated first.
    return QRegion(view->geometry().adjusted(-1, -1, 1, 1));
}

// Each change goes onto a shown tile built from `start`, at every board width and at text
// offsets 0 and 2: the paints stay within what the case allows and reach what it needs (none
// for the same values), and the tile then renders pixel for pixel as one built from the
// changed snapshot. `alike` compares what else the two tiles must share (spoken names);
// `setUp` puts back what a case may move besides the snapshot (the clock) before each tile.
template <class Tile, class Snapshot>
void expectShownInPlace(const Snapshot& start,
                        const std::vector<InPlaceCase<Tile, Snapshot>>& cases,
                        const std::function<void(const Tile& shown, const Tile& fresh)>& alike = {},
                        const std::function<void()>& setUp = {})
{
    for (const int offset : {0, 2}) {
        const Look look(false, offset);
        for (const int width : tileWidths) {
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(width) +
                             ", text offset " + std::to_string(offset));
                // Some changes move shared state such as the clock. Resetting it before the tile
                // is built gives each case the same start, whatever ran before.
                if (setUp)
                    setUp();
                Shown<Tile> shown(start, width);
                Snapshot next = start;
                // Runs before the recorder exists. A case may move the clock here as well, and the
                // tile then takes in the new snapshot at the new time.
                c.change(next);
                // Created after the tile is on show and before the new data, so that only the
                // painting caused by the change is counted.
                UiEvents::TreePaints paints(shown.tile);
                // True means that the tile took the data in place. False would mean that it needs
                // a replacement, and then the checks below would say nothing.
                ASSERT_TRUE(shown.tile->showSnapshot(next));
                // Widget updates are queued in Qt, so the paints arrive only when the events are
                // processed.
                QCoreApplication::processEvents();
                EXPECT_EQ(paints.problem(c.allowed(*shown.tile), c.needed(*shown.tile)), "");
                // Built from the changed snapshot under the same clock and look, so any difference
                // in pixels is something the update in place left stale.
                Shown<Tile> fresh(next, width);
                EXPECT_EQ(shown.render(), fresh.render());
                if (alike)
                    alike(*shown.tile, *fresh.tile);
            }
        }
    }
}

} // namespace

// A new list of aircraft shows on the tile as it stands: a row repaints where its texts
// changed, the radar when an aircraft moved, the summary when the count did; the same
// flights read again paint nothing. A different number of rows, or another place, is left to
// a tile of its own.
TEST(OverheadTile, ANewListRepaintsOnlyWhatChanged)
{
    // Holds the radar's sweep still; otherwise the shown tile and the fresh one would differ by
    // the time between their renders.
    const FixedClock clock(SkyTesting::utc(2024, 5, 10, 17, 0, 1));
    using Case = InPlaceCase<OverheadTile, OverheadSnapshot>;
    const auto rowText = [](std::size_t row, const PaintedText& (OverheadFlightRowView::*label)()
                                                 const) {
        // A label's frame is in its row's coordinates, so it is moved by the row's position to get
        // the tile's. The label is passed as a pointer to a member function, which lets one helper
        // serve all columns.
        return [row, label](const OverheadTile& t) {
            const OverheadFlightRowView* view = t.rows()[row];
            return textArea((view->*label)()).translated(view->pos());
        };
    };
    const auto row = [](std::size_t index) {
        return [index](const OverheadTile& t) { return viewArea(t.rows()[index]); };
    };
    const auto radar = [](const OverheadTile& t) { return viewArea(t.radar()); };
    const auto summary = [](const OverheadTile& t) { return textArea(t.summaryLabel()); };
    const auto rows = [](const OverheadTile& t) {
        QRegion all;
        for (const OverheadFlightRowView* view : t.rows())
            all += viewArea(view);
        return all;
    };
    // Rows may repaint as a whole, but the changed label must. A new rate of 0 in the second row
    // turns its arrow for 1800 into a dot. When all aircraft move, the radar and the distances
    // have to follow.
    const std::vector<Case> cases{
        {"the same flights, read a minute later",
         [](OverheadSnapshot& s) { s.updated = s.updated.addSecs(60); }, nothing<OverheadTile>,
         nothing<OverheadTile>},
        {"the nearest climbs higher",
         [](OverheadSnapshot& s) { s.aircraft[0].altitude = 31200; },
         row(0), rowText(0, &OverheadFlightRowView::altitudeLabel)},
        {"one levels off", [](OverheadSnapshot& s) { s.aircraft[1].verticalRate = 0; }, row(1),
         rowText(1, &OverheadFlightRowView::trendLabel)},
        {"they fly on",
         [](OverheadSnapshot& s) {
             for (OverheadAircraft& a : s.aircraft) {
                 a.distance += 0.4;
                 a.bearing += 1.5;
             }
         },
         [=](const OverheadTile& t) { return rows(t) + radar(t); },
         [=](const OverheadTile& t) {
             return radar(t) + rowText(0, &OverheadFlightRowView::distanceLabel)(t);
         }},
        {"another flight in range, beyond the rows",
         [](OverheadSnapshot& s) {
             // The tenth aircraft gets no row, as seven are already listed, so only the count in
             // the summary goes from 9 to 10 and the radar gains a point.
             s.aircraft.push_back(SkySamples::aircraft("EWG7TR", 61, 200, 12000, -800));
         },
         [=](const OverheadTile& t) { return summary(t) + radar(t); },
         [=](const OverheadTile& t) { return summary(t) + radar(t); }},
        {"a new flight in a row",
         [](OverheadSnapshot& s) {
             s.aircraft[2].callsign = QStringLiteral("NAX12K");
             s.aircraft[2].hex = QStringLiteral("478f21");
         },
         row(2), rowText(2, &OverheadFlightRowView::callsignLabel)},
    };
    expectShownInPlace<OverheadTile>(
        SkySamples::overhead(), cases, [](const OverheadTile& shown, const OverheadTile& fresh) {
            // Spoken names leave no trace in the pixels, so they are compared on their own; the
            // sizes have to match first, as the loop indexes both lists.
            ASSERT_EQ(shown.rows().size(), fresh.rows().size());
            for (std::size_t i = 0; i < shown.rows().size(); ++i)
                EXPECT_EQ(shown.rows()[i]->accessibleName(), fresh.rows()[i]->accessibleName());
            EXPECT_EQ(shown.radar()->aircraft().size(), fresh.radar()->aircraft().size());
        });

    OverheadTile few(SkySamples::overhead(5));
    // With up to seven aircraft, a smaller list means fewer rows, which the tile refuses to take
    // in place.
    EXPECT_FALSE(few.showSnapshot(SkySamples::overhead(4)));
    EXPECT_FALSE(few.showSnapshot(SkySamples::overhead(0)));
    OverheadSnapshot elsewhere = SkySamples::overhead(5);
    elsewhere.placeName = QStringLiteral("Bergen");
    EXPECT_FALSE(few.showSnapshot(elsewhere));
    // The refusals above have not spoiled the tile: a list that fits is still accepted afterwards.
    EXPECT_TRUE(few.showSnapshot(SkySamples::overhead(5)));
}

// A new reading shows on the tile as it stands: the chance, the verdict, the index with its
// scale and the readings each repaint only where they changed; the same reading paints
// nothing. A reading for another place is left to a tile of its own.
TEST(AuroraTile, ANewReadingRepaintsOnlyWhatChanged)
{
    using Case = InPlaceCase<AuroraTile, AuroraSnapshot>;
    // The verdict may run under both columns, the readings down to the content's foot.
    const auto across = [](const AuroraTile& t, const PaintedText& text, bool toFoot) {
        // Spans the content's full width, because a changed text may wrap or reach under both
        // columns. With toFoot the region goes on to the bottom, for texts whose number of lines
        // may change.
        const QRect content = t.contentRect();
        const int top = int(std::floor(text.frame.top())) - 3;
        const int bottom = toFoot ? content.bottom() : int(std::ceil(text.frame.bottom())) + 3;
        return QRegion(content.left() - 3, top, content.width() + 6, bottom - top + 1);
    };
    const auto chance = [](const AuroraTile& t) { return textArea(t.probabilityLabel()); };
    const auto verdict = [=](const AuroraTile& t) { return across(t, t.verdictLabel(), false); };
    const auto readings = [=](const AuroraTile& t) { return across(t, t.statsLabel(), true); };
    const auto index = [](const AuroraTile& t) {
        return textArea(t.kpLabel()) + viewArea(t.scale());
    };
    // The start is a chance of 45 with 20 percent cloud and an index of 5.33. Going to 54 leaves
    // the verdict alone, while 80 percent cloud passes the limit of 50 and changes it. Index 6.67
    // lights 8 segments in place of 6, but 5.0 still lights 6, so there the scale must not
    // repaint. A chance of 6 turns the verdict to no.
    const std::vector<Case> cases{
        {"the same reading, a quarter of an hour later",
         [](AuroraSnapshot& s) { s.updated = s.updated.addSecs(900); }, nothing<AuroraTile>,
         nothing<AuroraTile>},
        // Figures of the same width: where the chance alone sets the left column's width,
        // another width moves the texts under it too.
        {"a better chance", [](AuroraSnapshot& s) { s.probability = 54; }, chance, chance},
        {"clouds come in", [](AuroraSnapshot& s) { s.cloudCover = 80; },
         [=](const AuroraTile& t) { return verdict(t) + readings(t); },
         [=](const AuroraTile& t) { return verdict(t) + textArea(t.statsLabel()); }},
        {"the index rises a step",
         [](AuroraSnapshot& s) { s.kp = 6.67; },
         index, index},
        {"the index moves within its segment", [](AuroraSnapshot& s) { s.kp = 5.0; },
         [](const AuroraTile& t) { return textArea(t.kpLabel()); },
         [](const AuroraTile& t) { return textArea(t.kpLabel()); }},
        {"the solar wind slows",
         [](AuroraSnapshot& s) {
             s.windSpeed = 398.2;
             s.density = 11.48;
         },
         readings, [](const AuroraTile& t) { return textArea(t.statsLabel()); }},
        // A chance of fewer figures may narrow the left column on the narrowest tile, and the
        // right one moves with it.
        {"the chance fades",
         [](AuroraSnapshot& s) {
             s.probability = 6;
             s.kp = 2.33;
         },
         [](const AuroraTile& t) { return QRegion(t.contentRect().adjusted(-3, -3, 3, 3)); },
         [=](const AuroraTile& t) { return chance(t) + verdict(t) + index(t); }},
    };
    expectShownInPlace<AuroraTile>(SkySamples::aurora(45), cases,
                                   [](const AuroraTile& shown, const AuroraTile& fresh) {
                                       // The scale's spoken name gives the index itself, so it has
                                       // to follow even when the lit segments stay as they were.
                                       EXPECT_EQ(shown.scale()->accessibleName(),
                                                 fresh.scale()->accessibleName());
                                   });

    AuroraTile tile(SkySamples::aurora());
    AuroraSnapshot elsewhere = SkySamples::aurora();
    elsewhere.placeName = QStringLiteral("Kiruna");
    // A tile belongs to one place; readings for another are refused even when all the numbers are
    // equal.
    EXPECT_FALSE(tile.showSnapshot(elsewhere));
}

// New data on the launch shows on the tile as it stands: a new time repaints the countdown,
// a new status its line, a mission patch the banner; the same data paints nothing. A launch
// that gains or loses its webcast is left to a tile of its own, for the Watch button.
TEST(NextLaunchTile, NewLaunchDataRepaintsOnlyWhatChanged)
{
    const QDateTime now = SkyTesting::utc(2025, 3, 4, 12);
    // With time standing still the countdown changes only through the data, so ticks cannot add
    // paints of their own.
    const FixedClock clock(now);
    using Case = InPlaceCase<NextLaunchTile, LaunchSnapshot>;
    const auto countdown = [](const NextLaunchTile& t) { return textArea(t.countdownLabel()); };
    const auto status = [](const NextLaunchTile& t) { return textArea(t.statusLabel()); };
    const auto banner = [](const NextLaunchTile& t) { return viewArea(t.banner()); };
    // Everything under the banner.
    const auto texts = [](const NextLaunchTile& t) {
        // From just under the banner to the content's foot, with a small margin for ink; the
        // banner itself stays out, so a change of texts must not touch it.
        const QRect content = t.contentRect();
        const int top = t.banner()->geometry().bottom() + 1;
        return QRegion(content.left() - 3, top, content.width() + 6, content.bottom() - top + 4);
    };
    // The countdown starts at 2d 03h 00m. A slip of a day changes its digits, and 5 h 7 min
    // changes its form to 05:07:00. The other launch keeps a webcast, so the Watch button stays
    // and the tile can take it in place.
    const std::vector<Case> cases{
        {"the same launch, read later",
         [](LaunchSnapshot& s) { s.updated = s.updated.addSecs(1800); }, nothing<NextLaunchTile>,
         nothing<NextLaunchTile>},
        {"the launch slips a day", [](LaunchSnapshot& s) { s.net = s.net->addDays(1); },
         countdown, countdown},
        {"the launch slips by hours, to under a day",
         [now](LaunchSnapshot& s) { s.net = now.addSecs(5 * 3600 + 7 * 60); }, countdown,
         countdown},
        {"go for launch", [](LaunchSnapshot& s) { s.status = QStringLiteral("Go for Launch"); },
         status, status},
        {"on hold", [](LaunchSnapshot& s) { s.status = QStringLiteral("On Hold"); }, status,
         status},
        {"the mission patch arrives",
         [](LaunchSnapshot& s) { s.patch = SkyTesting::jpeg(320, 200, QColor(20, 30, 60)); },
         banner, banner},
        {"another launch is next",
         [](LaunchSnapshot& s) {
             s.name = QStringLiteral("Electron | Owl for One, Owl for All");
             s.provider = QStringLiteral("Rocket Lab");
             s.rocket = QStringLiteral("Electron");
             s.pad = QStringLiteral("Rocket Lab Launch Complex 1B");
             s.location = QStringLiteral("Māhia Peninsula, New Zealand");
             s.net = s.net->addSecs(9 * 3600);
             s.webcast = QUrl(QStringLiteral("https://www.youtube.com/watch?v=zyxwvutsrqp"));
         },
         texts, [](const NextLaunchTile& t) { return textArea(t.nameLabel()); }},
    };
    LaunchSnapshot start = SkySamples::launch(now.addSecs(2 * 86400 + 3 * 3600));
    // The sample already says Go for Launch, so without another status at the start that case
    // would change nothing and its needed repaint would never come.
    start.status = QStringLiteral("To Be Confirmed");
    expectShownInPlace<NextLaunchTile>(start, cases);

    // The button opens the webcast of the launch the tile shows now.
    const RecordingOpener opener;
    Shown<NextLaunchTile> shown(start, 412);
    LaunchSnapshot next = start;
    // Only the address differs, so the button stays, but it must not keep the link it was built
    // with.
    next.webcast = QUrl(QStringLiteral("https://www.youtube.com/watch?v=zyxwvutsrqp"));
    ASSERT_TRUE(shown.tile->showSnapshot(next));
    ASSERT_NE(shown.tile->watchButton(), nullptr);
    shown.tile->watchButton()->onClick();
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], *next.webcast);

    NextLaunchTile tile(start);
    // The launch time is the same and the webcast is gone; since the button would have to go too,
    // the tile refuses.
    EXPECT_FALSE(tile.showSnapshot(SkySamples::launch(*start.net, false)));
}

// New times show on the tile as it stands: a value repaints where it stands, the sky only
// where it shows something else; the same day read again paints nothing, while the sun that
// moved on in the meantime is drawn where it is now. Another place is left to a tile of its own.
TEST(AlmanacTile, NewTimesRepaintOnlyWhatChanged)
{
    const TwelveHourClock twelveHours;
    // Not const, unlike in most of these tests, because two of the cases below move it.
    FixedClock clock(SkySamples::oslo(10, 0));
    using Case = InPlaceCase<AlmanacTile, AlmanacSnapshot>;
    const auto value = [](std::size_t i) {
        return [i](const AlmanacTile& t) { return textArea(t.statValues()[i]); };
    };
    const auto sky = [](const AlmanacTile& t) { return viewArea(t.sky()); };
    // Starts slightly above the sky's lower edge and runs to the foot of the content, taking in
    // the statistics with their captions.
    const auto statistics = [](const AlmanacTile& t) {
        const QRect content = t.contentRect();
        const int top = t.sky()->geometry().bottom() - 4;
        return QRegion(content.left() - 3, top, content.width() + 6, content.bottom() - top + 4);
    };
    // A later read alone must paint nothing, but the same read with the clock half an hour on has
    // to move the sun. The lit moon goes from 0.4 to 2.6 percent, so the printed figure changes
    // from 0 to 3.
    const std::vector<Case> cases{
        {"the same day, read half an hour later",
         [](AlmanacSnapshot& s) { s.updated = s.updated.addSecs(1800); }, nothing<AlmanacTile>,
         nothing<AlmanacTile>},
        {"the same day, when the sun has moved on",
         [&clock](AlmanacSnapshot& s) {
             s.updated = s.updated.addSecs(1800);
             clock.now = clock.now.addSecs(1800);
         },
         sky, sky},
        {"more of the moon lit", [](AlmanacSnapshot& s) { s.moonIllumination = 0.026; },
         value(3), value(3)},
        {"a longer day", [](AlmanacSnapshot& s) { s.dayLength += 60, s.dayLengthDelta = 420; },
         value(0), value(0)},
        {"the next day",
         [&clock](AlmanacSnapshot& s) {
             // Moves a time by one day and some minutes. It reads the optional without asking, so
             // it may be used only on times that the sample sets.
             const auto next = [](std::optional<QDateTime>& t, int minutes) {
                 t = t->addDays(1).addSecs(minutes * 60);
             };
             s.date = s.date.addDays(1);
             next(s.firstLight, -3);
             next(s.sunrise, -3);
             next(s.solarNoon, 0);
             next(s.sunset, 3);
             next(s.lastLight, 3);
             next(s.goldenStart, 3);
             s.blueStart = s.sunset;
             // Sunrise three minutes earlier and sunset three minutes later make the day 360 s
             // longer, which keeps the length in step with the times.
             s.dayLength += 360;
             s.moonIllumination = 0.031;
             s.updated = s.updated.addDays(1);
             // The clock goes along with the date, so the sun stays in its daytime sky and does
             // not fall outside the new day.
             clock.now = clock.now.addDays(1);
         },
         [=](const AlmanacTile& t) { return sky(t) + statistics(t); },
         [=](const AlmanacTile& t) { return sky(t) + value(0)(t); }},
    };
    // The cases above advance the shared clock, and so it is put back to 10:00 before each tile;
    // otherwise the half hours and days would add up from one width to the next.
    expectShownInPlace<AlmanacTile>(SkySamples::almanac(), cases, {},
                                    [&clock] { clock.now = SkySamples::oslo(10, 0); });

    AlmanacTile tile(SkySamples::almanac());
    AlmanacSnapshot elsewhere = SkySamples::almanac();
    elsewhere.placeName = QStringLiteral("Bergen");
    EXPECT_FALSE(tile.showSnapshot(elsewhere));
}

// A new capture shows on the tile as it stands: a new picture repaints the picture, a new
// time its line; the same capture read again paints nothing.
TEST(EarthTile, ANewCaptureRepaintsOnlyWhatChanged)
{
    using Case = InPlaceCase<EarthTile, EarthSnapshot>;
    // The card's labels and picture area are in the card's own coordinates and have to be moved by
    // its position to compare with paints on the tile.
    const auto inCard = [](const EarthTile& t, const QRegion& area) {
        return area.translated(t.card()->pos());
    };
    const auto date = [=](const EarthTile& t) {
        return inCard(t, textArea(t.card()->dateLabel()));
    };
    const auto picture = [=](const EarthTile& t) { return inCard(t, t.card()->pictureArea()); };
    const auto otherPicture = [](EarthSnapshot& s) {
        // The same size in another colour, so the picture's place stays put and only its pixels
        // change.
        s.image = SkyTesting::jpeg(600, 600, QColor(30, 120, 90));
    };
    // The later capture is 1 h 50 min on, 22:58 in place of 21:08, so both the picture and the
    // time line must repaint. A missing picture still needs its area painted, to clear away the
    // old one.
    const std::vector<Case> cases{
        {"the same capture, read an hour later",
         [](EarthSnapshot& s) { s.updated = s.updated.addSecs(3600); }, nothing<EarthTile>,
         nothing<EarthTile>},
        {"a later capture",
         [=](EarthSnapshot& s) {
             otherPicture(s);
             s.date = s.date.addSecs(3600 + 50 * 60);
         },
         [=](const EarthTile& t) { return picture(t) + date(t); },
         [=](const EarthTile& t) { return picture(t) + date(t); }},
        {"the picture alone", otherPicture, picture, picture},
        {"the picture is missing", [](EarthSnapshot& s) { s.image.reset(); }, picture, picture},
    };
    expectShownInPlace<EarthTile>(SkySamples::earth(), cases,
                                  [](const EarthTile& shown, const EarthTile& fresh) {
                                      EXPECT_EQ(shown.card()->accessibleName(),
                                                fresh.card()->accessibleName());
                                  });
}

// A new artwork shows on the tile as it stands: its picture fills the card, so the card
// repaints, but not the header; a text alone repaints where it stands; the same artwork read
// again paints nothing. The spoken name and the tooltip follow the artwork.
TEST(ArtOfDayTile, ANewArtworkRepaintsOnlyItsCard)
{
    using Case = InPlaceCase<ArtOfDayTile, ArtOfDaySnapshot>;
    // The painting lies behind the texts, so a new one touches the whole card; the header outside
    // it must stay untouched.
    const auto card = [](const ArtOfDayTile& t) { return viewArea(t.card()); };
    const auto inCard = [](const ArtOfDayTile& t, const PaintedText& text) {
        return textArea(text).translated(t.card()->pos());
    };
    // The corrected date must repaint its own line and nothing else, although it is drawn over the
    // painting.
    const std::vector<Case> cases{
        {"the same artwork, read later",
         [](ArtOfDaySnapshot& s) { s.updated = s.updated.addSecs(3600); },
         nothing<ArtOfDayTile>, nothing<ArtOfDayTile>},
        {"the next day's artwork",
         [](ArtOfDaySnapshot& s) {
             s.title = QStringLiteral("Twilight in the Wilderness");
             s.artist = QStringLiteral("Frederic Edwin Church (American, 1826–1900)");
             s.date = QStringLiteral("1860");
             s.image = SkyTesting::jpeg(1100, 660, QColor(200, 90, 40));
             s.link = QUrl(QStringLiteral("https://clevelandart.org/art/1965.233"));
             s.updated = s.updated.addDays(1);
         },
         card, card},
        {"a corrected date", [](ArtOfDaySnapshot& s) { s.date = QStringLiteral("1889–90"); },
         [=](const ArtOfDayTile& t) { return inCard(t, t.card()->dateLabel()); },
         [=](const ArtOfDayTile& t) { return inCard(t, t.card()->dateLabel()); }},
    };
    expectShownInPlace<ArtOfDayTile>(SkySamples::art(), cases,
                                     [](const ArtOfDayTile& shown, const ArtOfDayTile& fresh) {
                                         EXPECT_EQ(shown.card()->accessibleName(),
                                                   fresh.card()->accessibleName());
                                         // The tooltip and the spoken name are not part of the
                                         // rendered image, so a stale one would pass the pixel
                                         // comparison.
                                         EXPECT_EQ(shown.card()->toolTip(),
                                                   fresh.card()->toolTip());
                                     });
}

// A tile laid out again at other widths and back looks as one built at its width: no text
// is measured at the smaller size an earlier layout fitted it to.
TEST(SkyTiles, LaidOutAgainTheyLookAsBuilt)
{
    const TwelveHourClock twelveHours;
    const FixedClock clock(SkySamples::oslo(10, 0));
    // Turns a maker of shown tiles into a function that gives two images for a width: one of a
    // tile resized several times, one of a tile fresh from the maker.
    const auto again = [](auto make) {
        return [make](int width) {
            auto shown = make(width);
            // First to 700, then to one pixel more than the goal, then to the goal itself, so the
            // last layout follows both a large and a tiny change. Texts fitted to a smaller size
            // on the way must come back to full size.
            for (const int step : {700, width + 1, width}) {
                shown->tile->resize(step, shown->tile->height());
                // Lets the layout and paint of each step really happen; otherwise the steps could
                // fold into one and nothing would be left over to find.
                QCoreApplication::processEvents();
            }
            return std::pair(shown->render(), make(width)->render());
        };
    };
    const std::pair<const char*, std::function<std::pair<QImage, QImage>(int)>> tiles[] = {
        {"almanac", again([](int width) {
             return std::make_unique<Shown<AlmanacTile>>(longAlmanac(), width);
         })},
        {"aurora", again([](int width) {
             return std::make_unique<Shown<AuroraTile>>(SkySamples::aurora(), width);
         })},
        // Without a picture: a picture shown larger is kept at that size for a while.
        {"earth", again([](int width) {
             return std::make_unique<Shown<EarthTile>>(SkySamples::earth(false), width);
         })},
    };
    for (const int offset : {0, 2}) {
        const Look look(false, offset);
        for (const int width : tileWidths) {
            for (const auto& [name, render] : tiles) {
                SCOPED_TRACE(std::string(name) + " at " + std::to_string(width) +
                             ", text offset " + std::to_string(offset));
                // Both images are made under the same look, clock and locale, so a difference can
                // only come from the earlier widths.
                const auto [laidOutAgain, built] = render(width);
                EXPECT_EQ(laidOutAgain, built);
            }
        }
    }
}
