/*
 * Checks the air quality tile from its pure helpers up to its painted pixels: the index picks a
 * colour, advice and ring fill, a snapshot becomes texts and rectangles, and a later snapshot is
 * shown in place or refused. Nearly all tests build their readings with one helper, which takes
 * the index and an optional trend and fixes the rest, so expected texts can be written out
 * literally. The tile's label list is read by position in several tests, so its order is part of
 * what they rely on. Layout is checked once with hand-picked text heights and again on rendered
 * tiles.
 */
#include "tiles/AirQualityTile.h"

#include "BoardWidths.h"
#include "RenderHelper.h"
#include "TileTesting.h"
#include "look/Charts.h"
#include "look/Palette.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace TileTesting;

namespace {

using Trend = std::vector<std::optional<double>>;

// Derives the category from the index, so a caller who wants other words must overwrite `category`
// afterwards. The readings are chosen for their rounding to one decimal: 8.24 goes down to 8.2,
// 61.26 goes up to 61.3, and 14 and 0 must still show a decimal.
AirQualitySnapshot snapshot(qint64 aqi, std::optional<Trend> trend = std::nullopt)
{
    AirQualitySnapshot s;
    s.aqi = aqi;
    s.category = AirQualitySnapshot::categoryFor(aqi);
    s.pm25 = 8.24;
    s.pm10 = 14;
    s.ozone = 61.26;
    s.no2 = 0;
    s.trend = std::move(trend);
    s.updated = QDateTime(QDate(2024, 3, 14), QTime(10, 5), QTimeZone("Europe/London"));
    return s;
}

// Ends at 42, the index it is paired with in most tests; the first value, 31, is the one that
// drops out when the trend moves on by an hour.
const Trend dayTrend{31, 35, 42, 40, 38, 45, 52, 49, 44, 41, 39, 42};

class AirQualityTileTest : public TimeTileTest {};

} // namespace

// The rows sit on both sides of most limits (50 and 51, 100 and 101, 200 and 201, 300 and 301), so
// a limit moved by one fails here. A negative index counts as the lowest band. Colour and advice
// don't change together everywhere: 201 and 301 share their advice but not their colour.
TEST_F(AirQualityTileTest, BandsChangeColourAndAdviceAtTheirLimits)
{
    const struct {
        qint64 aqi;
        QColor color;
        const char* advice;
    } cases[] = {
        {-5, Palette::up(), "Good — enjoy the outdoors."},
        {0, Palette::up(), "Good — enjoy the outdoors."},
        {50, Palette::up(), "Good — enjoy the outdoors."},
        {51, Palette::warning(), "Sensitive groups: limit prolonged exertion."},
        {100, Palette::warning(), "Sensitive groups: limit prolonged exertion."},
        {101, Palette::pulse(), "Sensitive groups: reduce outdoor exertion."},
        {151, Palette::down(), "Everyone: reduce outdoor exertion."},
        {200, Palette::down(), "Everyone: reduce outdoor exertion."},
        {201, Palette::system(), "Avoid outdoor exertion."},
        {300, Palette::system(), "Avoid outdoor exertion."},
        {301, QColor(162, 132, 94), "Avoid outdoor exertion."},
    };
    for (const auto& c : cases) {
        // Resolved to a plain colour for the comparison, because the expected values are plain
        // colours too; the last band's is a literal rather than a palette entry.
        EXPECT_EQ(AirQualityTile::color(c.aqi).resolve(), c.color) << c.aqi;
        EXPECT_EQ(AirQualityTile::advice(c.aqi), QString::fromUtf8(c.advice)) << c.aqi;
    }
    // The band colours are tokens, so they follow the appearance.
    EXPECT_EQ(AirQualityTile::color(50).token(), PaletteToken::up);
    EXPECT_EQ(AirQualityTile::color(300).token(), PaletteToken::system);
}

// The short forms are keyed on the category's words, not on the index, so a renamed category loses
// its short form and falls back to plain upper case.
TEST_F(AirQualityTileTest, PillShortensTheTwoLongCategoriesOnly)
{
    EXPECT_EQ(AirQualityTile::pillText(QStringLiteral("Unhealthy for sensitive groups")),
              QStringLiteral("SENSITIVE"));
    EXPECT_EQ(AirQualityTile::pillText(QStringLiteral("Very unhealthy")),
              QStringLiteral("VERY BAD"));
    EXPECT_EQ(AirQualityTile::pillText(QStringLiteral("Hazardous")), QStringLiteral("HAZARDOUS"));
    // Exact comparison: another spelling is only upper-cased.
    EXPECT_EQ(AirQualityTile::pillText(QStringLiteral("Very Unhealthy")),
              QStringLiteral("VERY UNHEALTHY"));
    // The spoken name is made from the pill's own text, so it follows the shortened form: "Very
    // Bad", not "Very unhealthy".
    EXPECT_EQ(AirQualityTile::pillAccessibleName(QStringLiteral("VERY BAD")),
              QStringLiteral("Very Bad"));
}

// The fraction is the index over 300, held between 0 and 1: 150 gives 0.5, while -10 gives 0 and
// 450 gives 1.
TEST_F(AirQualityTileTest, RingFillsAThreeHundredthPerPointAndStopsFull)
{
    EXPECT_EQ(AirQualityTile::ringFraction(-10), 0);
    EXPECT_EQ(AirQualityTile::ringFraction(0), 0);
    EXPECT_DOUBLE_EQ(AirQualityTile::ringFraction(150), 0.5);
    EXPECT_EQ(AirQualityTile::ringFraction(300), 1);
    EXPECT_EQ(AirQualityTile::ringFraction(450), 1);

    // Drawn: at 150 the right half of the ring is the band colour, the left half the track.
    AirQualityTile tile(snapshot(150), QStringLiteral("Zürich"));
    // Layout coordinates are used below as pixel positions, which holds only while the image has
    // one pixel per point.
    const QImage image = renderTile(&tile, 348);
    const QRectF ring = tile.currentContentLayout().ring;
    const QPointF centre = ring.center();
    // Five points in from the ring's outer edge lands within its stroke. The two samples, at three
    // and nine o'clock, are each a quarter turn from both ends of a half-filled arc, so rounded or
    // blurred ends can't reach them.
    const qreal radius = ring.width() / 2 - 5;
    const QColor right = image.pixelColor(QPointF(centre.x() + radius, centre.y()).toPoint());
    const QColor left = image.pixelColor(QPointF(centre.x() - radius, centre.y()).toPoint());
    EXPECT_EQ(right.rgb(), Palette::pulse().rgb());
    // The track: a faint neutral over the tile's fill.
    EXPECT_NE(left.rgb(), Palette::pulse().rgb());
    // Nearly equal red and blue mean a grey; a coloured track would fail even though it differs
    // from the band's colour.
    EXPECT_LE(std::abs(left.red() - left.blue()), 8) << left.name().toStdString();
}

TEST_F(AirQualityTileTest, TextsOfTheTile)
{
    AirQualityTile tile(snapshot(42), QStringLiteral("Zürich"));
    EXPECT_EQ(tile.title(), QStringLiteral("Air · Zürich"));
    EXPECT_EQ(tile.trailingText(), QStringLiteral("Updated 10:05 AM"));
    EXPECT_EQ(tile.accent().token(), PaletteToken::up);
    EXPECT_EQ(tile.pillLabel(), QStringLiteral("GOOD"));
    EXPECT_EQ(tile.adviceToolTip(), QStringLiteral("Good: Good — enjoy the outdoors."));
    // This order is what the indexes in the other tests refer to: 0 the number, 1 its caption, 2
    // the unit, 3 the advice, then value and name in turn for each reading, so 4 is the PM2.5
    // value and 8 the ozone value. The pill's text is not among them.
    QStringList texts;
    for (const PaintedText* label : tile.labels())
        texts << label->text;
    // Every reading has exactly one decimal, whole numbers and zero too.
    EXPECT_EQ(texts, (QStringList{"42", "US AQI", "µg/m³", "Good — enjoy the outdoors.", "8.2",
                                  "PM2.5", "14.0", "PM10", "61.3", "O₃", "0.0", "NO₂"}));
}

TEST_F(AirQualityTileTest, LayoutWithAndWithoutTrend)
{
    // Heights are given by hand, so the expected rectangles don't depend on the fonts of the
    // machine.
    AirQualityTile::Heights h;
    h.value = 56;
    h.caption = 11;
    h.statValue = 17;
    h.statName = 11;
    h.unit = 10;
    h.advice = 12;
    h.trendCaption = 10;
    h.pillTextWidth = 400; // a long category
    const QRectF r(18, 44, 312, 194);

    // Without a trend the advice sits 140 below the top of the area: 44 + 140 = 184. The unit
    // follows the two rows of readings: 44 + 2 * 38 = 120.
    const auto bare = AirQualityTile::layout(r, h, false);
    EXPECT_EQ(bare.ring, QRectF(18, 44, 100, 100));
    EXPECT_EQ(bare.value, QRectF(18, 62, 100, 56));
    EXPECT_EQ(bare.caption, QRectF(18, 116, 100, 11));
    EXPECT_EQ(bare.pill, QRectF(18, 135, 150, 20)); // no wider than 150
    // Readings: two columns of (312 - 118) / 2 = 97, rows 17 + 11 + 10 = 38 apart.
    EXPECT_EQ(bare.statValues[0], QRectF(136, 44, 89, 17));
    // One point below the value: 44 + 17 + 1 = 62. The width is the column's 97 less a gap of 8.
    EXPECT_EQ(bare.statNames[0], QRectF(136, 62, 89, 11));
    EXPECT_EQ(bare.statValues[1], QRectF(233, 44, 89, 17));
    EXPECT_EQ(bare.statValues[3], QRectF(233, 82, 89, 17));
    EXPECT_EQ(bare.unit, QRectF(136, 120, 194, 10));
    EXPECT_EQ(bare.advice, QRectF(18, 184, 312, 12));
    EXPECT_FALSE(bare.sparkline);
    EXPECT_FALSE(bare.trendCaption);

    // With a trend the lower rows are stacked up from the bottom edge at 44 + 194 = 238: advice at
    // 238 - 12 = 226, the 30 high sparkline ending 6 above it at 220, and its caption ending 2
    // above that at 188.
    const auto trended = AirQualityTile::layout(r, h, true);
    EXPECT_EQ(trended.advice, QRectF(18, 226, 312, 12));
    EXPECT_EQ(trended.sparkline, QRectF(18, 190, 312, 30));
    EXPECT_EQ(trended.trendCaption, QRectF(18, 178, 312, 10));
}

TEST_F(AirQualityTileTest, TrendNeedsTwoValues)
{
    // The last case has three entries but a single value: hours without a reading don't count
    // towards the two.
    for (const auto& trend : std::vector<std::optional<Trend>>{
             std::nullopt, Trend{}, Trend{40}, Trend{40, std::nullopt, std::nullopt}}) {
        AirQualityTile tile(snapshot(42, trend), QStringLiteral("Zürich"));
        EXPECT_EQ(tile.sparkline(), nullptr);
        // Twelve labels are the four general ones and two for each of the four readings; a trend
        // adds its caption as the last.
        EXPECT_EQ(tile.labels().size(), 12u);
    }
    // Equal values leave the line no height range to scale by, yet it must still be drawn.
    AirQualityTile flat(snapshot(42, Trend{40, 40, 40}), QStringLiteral("Zürich"));
    ASSERT_NE(flat.sparkline(), nullptr);
    EXPECT_EQ(flat.labels().back()->text, QStringLiteral("AQI · LAST 24H"));
    EXPECT_EQ(flat.sparkline()->tint.token(), PaletteToken::up);
}

TEST_F(AirQualityTileTest, ReviewImagesHaveNothingCutOrOverlapping)
{
    const struct {
        const char* name;
        AirQualitySnapshot data;
    } cases[] = {
        {"air", snapshot(42, dayTrend)},
        {"air-sensitive-no-trend", snapshot(128)},
        {"air-hazardous", snapshot(340, Trend{280, 300, 320, 340})},
        // Hours the provider has no reading for, as its answers have them.
        {"air-gaps", snapshot(57, Trend{51, 52, 52, std::nullopt, std::nullopt, 48,
                                        46, 44, 43, std::nullopt, 41,           40,
                                        39, 38, 38, 39,           std::nullopt, 44,
                                        47, 50, 53, 55,           56,           57})},
    };
    for (const auto& c : cases) {
        reviewTile(
            QString::fromLatin1(c.name), 348,
            [&] {
                return std::unique_ptr<TileView>(
                    new AirQualityTile(c.data, QStringLiteral("Zürich")));
            },
            [](TileView& view, const QString& look) {
                auto* tile = static_cast<AirQualityTile*>(&view);
                const auto& l = tile->currentContentLayout();
                Parts boxes = labelBoxes(QStringLiteral("label"), {});
                // The number and its caption sit inside the ring, the pill on its
                // lower edge like a badge.
                boxes.push_back({QStringLiteral("pill and ring"), l.ring.united(l.pill)});
                // Starts at the readings. The number and caption lie inside the ring's box and
                // would be reported as overlapping it, so they are checked against the ring
                // separately below.
                for (std::size_t i = 4; i < tile->labels().size(); ++i)
                    boxes.push_back({tile->labels()[i]->text, inkBox(*tile->labels()[i])});
                boxes.push_back({QStringLiteral("unit"), inkBox(*tile->labels()[2])});
                boxes.push_back({QStringLiteral("advice"), inkBox(*tile->labels()[3])});
                if (tile->sparkline())
                    boxes.push_back(childBox(QStringLiteral("sparkline"), tile->sparkline(), tile));
                const QRectF ring = l.ring;
                for (const PaintedText* label : {tile->labels()[0], tile->labels()[1]})
                    EXPECT_TRUE(ring.contains(inkBox(*label))) << look.toStdString();
                // Clear of the ring's stroke, which leaves 84 points inside.
                EXPECT_LE(textWidth(tile->labels()[0]->font, tile->labels()[0]->text),
                          AirQualityTile::ringTextWidth)
                    << look.toStdString();
                const auto problems = layoutProblems(tile->contentRect(), boxes, tile->labels());
                EXPECT_TRUE(problems.empty()) << look.toStdString() << "\n" << describe(problems);
            });
    }
}

TEST_F(AirQualityTileTest, AdviceMovesUpWithoutTrend)
{
    AirQualityTile tile(snapshot(42), QStringLiteral("Zürich"));
    renderTile(&tile, 348);
    const QRect content = tile.contentRect();
    EXPECT_EQ(tile.currentContentLayout().advice.top(), content.top() + 140);

    AirQualityTile trended(snapshot(42, dayTrend), QStringLiteral("Zürich"));
    renderTile(&trended, 348);
    const auto& l = trended.currentContentLayout();
    // The height is added by hand because QRect::bottom() is one less than top plus height, unlike
    // the bottom of the layout's QRectF.
    EXPECT_EQ(l.advice.bottom(), trended.contentRect().top() + trended.contentRect().height());
    ASSERT_TRUE(l.sparkline);
    EXPECT_EQ(trended.sparkline()->geometry(), l.sparkline->toRect());
}

// A refresh shows on the tile as it stands: the same values paint nothing, a new index its
// number and ring, a new reading only its value, the next hour's trend the sparkline, a later
// reading only the header's time; the tile then looks as one built from the new reading, and
// its advice and description say the same. An index of another band, or a trend that comes
// or goes, needs a tile of its own.
TEST_F(AirQualityTileTest, ANewReadingRepaintsOnlyWhatChanged)
{
    using Part = PaintArea<AirQualityTile>;
    const auto frame = [](const PaintedText* text) { return textArea(*text); };
    const auto header = headerArea<AirQualityTile>;
    const auto ring = [](const AirQualityTile& t) {
        // toAlignedRect() rounds outwards, so a fractional edge of the ring stays within the
        // region.
        return QRegion(t.currentContentLayout().ring.adjusted(-2, -2, 2, 2).toAlignedRect());
    };
    const auto sparkline = [](const AirQualityTile& t) {
        return QRegion(t.sparkline()->geometry().adjusted(-1, -1, 1, 1));
    };
    const Part nothing = nowhere<AirQualityTile>;
    // An hour on, the oldest hour drops out of the trend and the newest comes in.
    Trend nextHour(dayTrend.begin() + 1, dayTrend.end());
    nextHour.push_back(46);
    const RepaintCase<AirQualityTile, AirQualitySnapshot> cases[] = {
        {"the same values", [](AirQualitySnapshot&) {}, nothing, nothing},
        {"the same air a quarter of an hour on",
         [](AirQualitySnapshot& s) { s.updated = s.updated.addSecs(900); }, header, header},
        {"more ozone", [](AirQualitySnapshot& s) { s.ozone = 64.8; },
         [&](const AirQualityTile& t) { return frame(t.labels()[8]); },
         [&](const AirQualityTile& t) { return frame(t.labels()[8]); }},
        {"the next hour",
         [&](AirQualitySnapshot& s) {
             // Still in the band of 42, so the tile must take it in place. The ring's arc grows
             // from 42/300 to 46/300, so the whole ring may be repainted, but only the number's
             // frame inside it has to be.
             s.aqi = 46;
             s.pm25 = 9.1;
             s.trend = nextHour;
             s.updated = s.updated.addSecs(3600);
         },
         [&](const AirQualityTile& t) {
             return ring(t) + frame(t.labels()[4]) + sparkline(t) + header(t);
         },
         [&](const AirQualityTile& t) {
             return frame(t.labels()[0]) + frame(t.labels()[4]) + sparkline(t) + header(t);
         }},
    };
    // A fatal assertion only leaves the function it is in, here a lambda, so both levels are
    // wrapped to stop the test at the first one.
    ASSERT_NO_FATAL_FAILURE(eachCaseAtOffsetsZeroAndTwo(cases, [&](const auto& c, int width) {
        AirQualitySnapshot next = snapshot(42, dayTrend);
        c.change(next);
        ASSERT_NO_FATAL_FAILURE(expectUpdateOnScreen<AirQualityTile>(
            {.shown =
                 [&] {
                     return new AirQualityTile(snapshot(42, dayTrend), QStringLiteral("Zürich"));
                 },
             .show = [&](AirQualityTile& tile) { return tile.showSnapshot(next); },
             .built = [&] { return new AirQualityTile(next, QStringLiteral("Zürich")); },
             .allowed = c.allowed,
             .needed = c.needed,
             .alike =
                 [](AirQualityTile& tile, AirQualityTile& built) {
                     EXPECT_EQ(tile.adviceToolTip(), built.adviceToolTip());
                     EXPECT_EQ(tile.accessibleDescription(), built.accessibleDescription());
                 }},
            width));
    }));

    // Within a band the words may still change; across one the card takes another colour.
    AirQualityTile tile(snapshot(42, dayTrend), QStringLiteral("Zürich"));
    // 45 stays in the band of 42, so only the category's words differ; the advice, picked by
    // index, stays.
    AirQualitySnapshot renamed = snapshot(45, dayTrend);
    renamed.category = QStringLiteral("Fair");
    ASSERT_TRUE(tile.showSnapshot(renamed));
    EXPECT_EQ(tile.pillLabel(), QStringLiteral("FAIR"));
    EXPECT_EQ(tile.accessibleDescription(), QStringLiteral("Fair"));
    EXPECT_EQ(tile.adviceToolTip(), QStringLiteral("Fair: Good — enjoy the outdoors."));
    // Refused for three reasons in turn: 57 is past the limit at 50, the trend has gone, and, on
    // the bare tile, a trend has come.
    EXPECT_FALSE(tile.showSnapshot(snapshot(57, dayTrend)));
    EXPECT_FALSE(tile.showSnapshot(snapshot(42)));
    AirQualityTile bare(snapshot(42), QStringLiteral("Zürich"));
    EXPECT_FALSE(bare.showSnapshot(snapshot(42, dayTrend)));
}

// A layout at the width the tile already has puts every text where the first one did: the
// rows keep the height of the readings at full size, not of the sizes they were last fitted to.
TEST_F(AirQualityTileTest, LayingOutAgainMovesNothing)
{
    // Set before the helper builds the tile, so that it is laid out with the enlarged text from
    // the start.
    Typography::setOffsetOverride(2);
    expectLayingOutAgainMovesNothing<AirQualityTile>(
        [&] { return new AirQualityTile(snapshot(42, dayTrend), QStringLiteral("Zürich")); });
}
