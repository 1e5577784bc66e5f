/*
 * Checks the forecast tile from its texts down to the regions it repaints. Static functions such
 * as arrange, geometry and rows are tested with plain numbers; whole tiles are then built from a
 * sample reading, rendered, and measured against the same rules. The sky's clock is a member of
 * the fixture, so assigning it changes the time the sky is drawn by. Tests that override the text
 * offset do so before building a tile, because its height and layout follow from it. The last test
 * gives a standing tile a new reading and compares where it paints with the parts that changed.
 */
#include "look/HairlineView.h"
#include "tiles/ForecastWeatherTile.h"
#include "tiles/WeatherCode.h"
#include "tiles/WeatherForecastBandsView.h"
#include "tiles/WeatherRangeBarView.h"
#include "tiles/WeatherSkyView.h"
#include "tiles/WeatherStatChipView.h"

#include "BoardWidths.h"
#include "RenderHelper.h"
#include "TileTesting.h"

#include <memory>

using namespace TileTesting;

namespace {

// Routes the sky's clock to the member now. A test only has to assign now, before rendering, to
// move the sky to another hour.
class ForecastTileTest : public TileTest {
protected:
    void SetUp() override
    {
        TileTest::SetUp();
        WeatherSkyView::setClock([this] { return now; });
    }
    void TearDown() override
    {
        // The clock is static and its lambda holds this fixture's pointer. Left in place, it would
        // be called after the fixture is gone.
        WeatherSkyView::setClock({});
        TileTest::TearDown();
    }

    QDateTime now = utc(2024, 6, 10, 13, 30);
};

// Takes the low first, while DayForecast is filled with the high before the low; the braces below
// swap them. The date is the same for each call, so tests tell days apart by their position.
DayForecast day(int low, int high, int code = 0)
{
    return {utc(2024, 6, 10, 12), code, high, low};
}

} // namespace

TEST_F(ForecastTileTest, HeaderAndTexts)
{
    const WeatherSnapshot s = sampleWeather();
    ForecastWeatherTile tile(s, QStringLiteral("Lisbon"));
    EXPECT_EQ(tile.kind(), WidgetKind::weather);
    EXPECT_EQ(tile.title(), QStringLiteral("Lisbon"));
    // Only the start is compared, so the check does not depend on how the time is written.
    EXPECT_TRUE(tile.trailingText().startsWith(QStringLiteral("Updated ")));
    EXPECT_EQ(tile.accent().token(), PaletteToken::weather);
    EXPECT_EQ(tile.tempLabel().text, QStringLiteral("21°"));
    EXPECT_EQ(tile.conditionLabel().text, QStringLiteral("Partly cloudy"));
    EXPECT_EQ(tile.detailLabel().text, QStringLiteral("H 24°   L 15°   ·   Feels 20°"));
    EXPECT_EQ(tile.forecastCaption().text, QStringLiteral("7-DAY OUTLOOK"));
    EXPECT_EQ(tile.forecastHint().text, QStringLiteral("H / L"));
    EXPECT_EQ(tile.forecastHint().alignment, Qt::AlignRight);
    EXPECT_EQ(tile.rangeBar()->lowText(), QStringLiteral("L 15°"));
    EXPECT_EQ(tile.rangeBar()->highText(), QStringLiteral("H 24°"));

    // The order of this table is the order of stats(). The repaint test relies on it too, with
    // index 2 for wind and 3 for the UV index.
    struct Chip {
        const char* symbol;
        const char* value;
        const char* caption;
    } chips[] = {{"thermometer.medium", "20°", "Feels like"},
                 {"drop.fill", "62%", "Humidity"},
                 {"wind", "14 km/h", "Wind"},
                 {"sun.max.fill", "3 · Moderate", "UV index"}};
    for (std::size_t i = 0; i < 4; ++i) {
        const WeatherStatChipView* chip = tile.stats()[i];
        EXPECT_EQ(chip->symbolName(), QString::fromLatin1(chips[i].symbol));
        EXPECT_EQ(chip->value(), QString::fromUtf8(chips[i].value));
        EXPECT_EQ(chip->caption(), QString::fromLatin1(chips[i].caption));
    }
    // Feels-like and wind have fixed colours and are compared by their resolved value; the other
    // two follow the palette and are compared by token.
    EXPECT_EQ(tile.stats()[0]->tint().resolve(), QColor::fromRgbF(0.93f, 0.45f, 0.33f));
    EXPECT_EQ(tile.stats()[1]->tint().token(), PaletteToken::weather);
    EXPECT_EQ(tile.stats()[2]->tint().resolve(), QColor::fromRgbF(0.36f, 0.72f, 0.6f));
    EXPECT_EQ(tile.stats()[3]->tint().token(), PaletteToken::launch);
}

TEST_F(ForecastTileTest, UltravioletBands)
{
    EXPECT_EQ(ForecastWeatherTile::uvText(std::nullopt), QStringLiteral("—"));
    // Both sides of each limit are listed: 2 and 3, 5 and 6, 7 and 8, 10 and 11. The number always
    // stands before the word.
    const std::pair<qint64, const char*> cases[] = {
        {0, "0 · Low"},       {2, "2 · Low"},         {3, "3 · Moderate"},
        {5, "5 · Moderate"},  {6, "6 · High"},        {7, "7 · High"},
        {8, "8 · Very high"}, {10, "10 · Very high"}, {11, "11 · Extreme"},
    };
    for (const auto& [index, text] : cases)
        EXPECT_EQ(ForecastWeatherTile::uvText(index), QString::fromUtf8(text)) << index;
}

TEST_F(ForecastTileTest, BandsGet144PointsAtOffsetZero)
{
    for (const int offset : {0, 2}) {
        // Has to come before the tile is built. Offset 2 makes it 16 points taller, 436 instead of
        // 420, and the content grows by the same 16, from 358 to 374.
        Typography::setOffsetOverride(offset);
        ForecastWeatherTile tile(sampleWeather(), QStringLiteral("Lisbon"));
        EXPECT_EQ(tile.fixedHeight(), 420 + 8 * offset);
        // Rendering gives the tile its size, so the child geometry read afterwards belongs to this
        // width and height.
        RenderHelper::render(&tile, QSize(608, int(tile.fixedHeight())));
        const QRect content = tile.contentRect();
        EXPECT_EQ(content.height(), 358 + 8 * offset);
        const QRect bands = tile.forecastBands()->geometry();
        // Top plus height is used because QRect::bottom() is one less than that sum.
        EXPECT_EQ(bands.top() + bands.height(), content.top() + content.height());
        const auto rows =
            WeatherForecastBandsView::rows(bands.size(), tile.forecastBands()->days());
        ASSERT_EQ(rows.size(), 7u);
        if (offset == 0) {
            // The fixed parts above the bands take 214 of the 358 points, which leaves 144 for
            // seven rows of about 20.6 each.
            EXPECT_EQ(bands.top(), content.top() + 214);
            EXPECT_EQ(bands.height(), 144);
            EXPECT_DOUBLE_EQ(rows[1].row.height(), 144.0 / 7);
        } else {
            // The larger texts push the chips down a little; the bands still gain height.
            EXPECT_GT(bands.height(), 144);
            // 160 would be the whole gain of 16 points; what the chips move down is taken from it.
            EXPECT_LE(bands.height(), 160);
        }
    }
}

TEST_F(ForecastTileTest, LayoutOfTheContent)
{
    // Three regimes of the sky's width. At 572 it is 44 percent, 251.68, and the texts get the
    // rest less a gap of 12. At 364 the texts keep 180 and the sky gets 172. At 800 the sky stops
    // at 300, since 44 percent would be 352.
    struct Case {
        qreal width, sky, left;
    } cases[] = {{572, 572 * 0.44, 572 - 572 * 0.44 - 12},
                 {364, 364 - 180 - 12, 180}, // the sky gives way to the conditions' texts
                 {800, 300, 488}};
    for (const Case& c : cases) {
        const QRectF r(18, 44, c.width, 358);
        // The numbers after the rectangle are the heights of the temperature, condition and detail
        // texts. They are passed in, so the arithmetic can be tested without real fonts.
        const auto parts = ForecastWeatherTile::arrange(r, 78, 17, 12);
        EXPECT_DOUBLE_EQ(parts.sky.width(), c.sky) << c.width;
        EXPECT_EQ(parts.sky, QRectF(r.right() - c.sky, 44, c.sky, 118));
        EXPECT_DOUBLE_EQ(parts.temp.width(), c.left) << c.width;
        // The temperature starts 6 above the content and its box overlaps the condition's by 2: it
        // ends at 116, the condition begins at 114. The detail line then ends at 145, and 7 more
        // give the range bar's 152.
        EXPECT_EQ(parts.temp, QRectF(18, 38, c.left, 78));
        EXPECT_EQ(parts.condition, QRectF(18, 114, c.left, 17));
        EXPECT_EQ(parts.detail, QRectF(18, 133, c.left, 12));
        // Never above R.minY + 104, else 7 below the detail line; short of the sky by the
        // marker's overflow.
        EXPECT_EQ(parts.rangeBar, QRectF(18, 152, c.left - 12, 28));
        // Three gaps of 8 come off before dividing: (572 - 24) / 4 = 137.
        const qreal chip = (c.width - 24) / 4;
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(parts.chips[i], QRectF(18 + i * (chip + 8), 176, chip, 50));
        EXPECT_DOUBLE_EQ(parts.chips[3].right(), r.right());
        // Below the chips the steps are fixed: they end at 226, the divider follows 8 lower, the
        // caption 8 after that, and the bands start 24 below the divider. The bands take what is
        // left, 402 - 258 = 144.
        EXPECT_EQ(parts.divider, QRectF(18, 234, c.width, 1));
        EXPECT_EQ(parts.caption, QRectF(18, 242, 200, 12));
        EXPECT_EQ(parts.hint, QRectF(r.right() - 120, 242, 120, 12));
        EXPECT_EQ(parts.bands, QRectF(18, 258, c.width, 144));
    }
    // With small texts the detail line ends at 122, and 7 more would be only 129, so the lower
    // limits decide: 104 for the bar and 132 for the chips, counted from the content's top.
    const auto small = ForecastWeatherTile::arrange(QRectF(18, 44, 400, 358), 60, 14, 10);
    EXPECT_EQ(small.rangeBar.top(), 44 + 104);
    EXPECT_EQ(small.chips[0].top(), 44 + 132);
    // Tall texts push the range bar down; the chips and everything below keep clear of its
    // labels.
    const auto tall = ForecastWeatherTile::arrange(QRectF(18, 44, 572, 374), 80, 20, 14);
    // Here the detail line ends at 152, so the bar goes to 159, which is 44 + 115. The chips
    // follow 23 below the bar's top, exactly where its labels end (11 + 12).
    EXPECT_EQ(tall.rangeBar.top(), 44 + 115);
    EXPECT_EQ(tall.chips[0].top(), 44 + 115 + 23);
    EXPECT_EQ(tall.divider.top(), 44 + 115 + 23 + 58);
    EXPECT_EQ(tall.bands, QRectF(18, 44 + 115 + 23 + 82, 572, 374 - 115 - 23 - 82));
    // In a content height of 100 the bands would begin at 258, below the bottom edge at 144. Their
    // height is held at zero instead of turning negative.
    const auto squeezed = ForecastWeatherTile::arrange(QRectF(18, 44, 400, 100), 60, 14, 10);
    EXPECT_EQ(squeezed.bands.height(), 0);

    // Narrow: no room for the sky beside wide texts, the bar runs the whole width and the
    // chips stand two by two, lower; everything below moves down by their second row.
    const QRectF narrow(16, 44, 203, 360);
    // The last two arguments are the widths that the texts and a chip need. Four across would give
    // each chip 44.75 of the 110 wanted, so they go in pairs of (203 - 8) / 2 = 97.5. Two rows of
    // 36 with a gap of 6 make the 78 in the divider's position.
    const auto two = ForecastWeatherTile::arrange(narrow, 78, 17, 12, 150, 110);
    EXPECT_TRUE(two.sky.isEmpty());
    EXPECT_EQ(two.temp.width(), 203);
    EXPECT_EQ(two.rangeBar.width(), 203);
    EXPECT_EQ(two.chips[0], QRectF(16, 44 + 132, 97.5, 36));
    EXPECT_EQ(two.chips[3], QRectF(16 + 105.5, 44 + 132 + 42, 97.5, 36));
    EXPECT_EQ(two.divider.top(), 44 + 132 + 78 + 8);
    EXPECT_EQ(two.bands.bottom(), narrow.bottom());
    // Four across as long as each chip is as wide as the widest needs.
    EXPECT_EQ(ForecastWeatherTile::arrange(QRectF(18, 44, 572, 358), 78, 17, 12, 180, 130)
                  .chips[1]
                  .height(),
              50);
}

TEST_F(ForecastTileTest, RangeBarMarksTheCurrentTemperature)
{
    const qreal w = 200;
    // At the low: the marker's centre on the left end, no fill.
    auto g = WeatherRangeBarView::geometry(w, 10, 20, 10);
    EXPECT_TRUE(g.fill.isEmpty());
    EXPECT_DOUBLE_EQ(g.marker.center().x(), 0);
    // The marker is 10 points across on a bar 6 high, so it reaches 2 above and 2 below it, and
    // half its width beyond the end.
    EXPECT_EQ(g.marker, QRectF(-5, -2, 10, 10));
    // Inside the range.
    g = WeatherRangeBarView::geometry(w, 10, 20, 15);
    // (15 - 10) / (20 - 10) = 0.5, so the fill covers 100 of 200.
    EXPECT_EQ(g.fill, QRectF(0, 0, 100, 6));
    EXPECT_DOUBLE_EQ(g.marker.center().x(), 100);
    // Below the low: no fill, the marker left of the bar; above the high: a full track and the
    // marker past its right end; never further off than a few points.
    g = WeatherRangeBarView::geometry(w, 10, 20, 2);
    EXPECT_TRUE(g.fill.isEmpty());
    EXPECT_LT(g.marker.right(), 0);
    EXPECT_GE(g.marker.center().x(), -WeatherRangeBarView::markerOvershoot);
    g = WeatherRangeBarView::geometry(w, 10, 20, 40);
    EXPECT_EQ(g.fill, g.track);
    EXPECT_GT(g.marker.left(), w);
    EXPECT_LE(g.marker.center().x(), w + WeatherRangeBarView::markerOvershoot);
    // A flat day divides by one.
    EXPECT_DOUBLE_EQ(WeatherRangeBarView::position(12, 12, 13), 1);
    // These labels come from the last geometry computed above, with a current value of 40: they
    // keep to the ends of the bar however far the marker goes.
    EXPECT_EQ(g.lowLabel, QRectF(0, 11, 70, 12));
    EXPECT_EQ(g.highLabel, QRectF(w - 70, 11, 70, 12));
}

TEST_F(ForecastTileTest, BandsShareOneScale)
{
    // The lowest low is 8 and the highest high 30; the scale adds 2 degrees at either end. The
    // second day is flat on purpose.
    const std::vector<DayForecast> days = {day(10, 20), day(14, 14), day(8, 30)};
    const auto rows = WeatherForecastBandsView::rows(QSizeF(556, 144), days);
    ASSERT_EQ(rows.size(), 3u);
    // 116 points on the left and 40 on the right are kept for the texts and the symbol, so the bar
    // is 400 wide.
    const qreal a = 556 - 156; // the bar width
    // lo = 6, hi = 32, span 26.
    EXPECT_EQ(rows[0].track, QRectF(116, 24 - 2, a, 4));
    // Rows are 48 high with centres at 24, 72 and 120. The first day starts 10 - 6 = 4 degrees
    // into the scale and spans 10, so its segment begins about 61.5 into the bar and is about
    // 153.8 wide.
    EXPECT_DOUBLE_EQ(rows[0].segment.left(), 116 + a * 4 / 26);
    EXPECT_DOUBLE_EQ(rows[0].segment.width(), a * 10 / 26);
    // A day whose high equals its low still shows a short segment.
    EXPECT_DOUBLE_EQ(rows[1].segment.width(), 6);
    EXPECT_DOUBLE_EQ(rows[2].segment.left(), 116 + a * 2 / 26);
    EXPECT_EQ(rows[2].name, QRectF(4, 120 - 8, 46, 16));
    EXPECT_EQ(rows[2].symbol, QRectF(58, 120 - 6.5, 13, 13));
    EXPECT_EQ(rows[2].low, QRectF(78, 120 - 8, 30, 16));
    EXPECT_EQ(rows[2].high, QRectF(556 - 38, 120 - 8, 34, 16));
    // The bar keeps 40 points on a narrow view.
    EXPECT_EQ(WeatherForecastBandsView::rows(QSizeF(150, 20), {day(1, 2)})[0].track.width(), 40);

    // The index decides, not the date: the same day is "Today" at 0 and something else at 1.
    EXPECT_EQ(WeatherForecastBandsView::dayName(day(1, 2), 0), QStringLiteral("Today"));
    EXPECT_NE(WeatherForecastBandsView::dayName(day(1, 2), 1), QStringLiteral("Today"));
    EXPECT_TRUE(WeatherForecastBandsView::rows(QSizeF(556, 144), {}).empty());
}

TEST_F(ForecastTileTest, AtMostSevenBandsAndNoneWithoutDays)
{
    WeatherSnapshot s = sampleWeather();
    // Two more days push the list past the limit; the tile cuts it to seven when it hands the days
    // to the bands.
    s.days.push_back(s.days.back());
    s.days.push_back(s.days.back());
    ForecastWeatherTile tile(s, QStringLiteral("Lisbon"));
    EXPECT_EQ(tile.forecastBands()->days().size(), 7u);

    s.days.clear();
    s.uvIndex.reset();
    ForecastWeatherTile empty(s, QStringLiteral("Lisbon"));
    // Rendered first, so that the empty list of drawn parts reflects a real paint and not a view
    // that was never asked to draw.
    RenderHelper::render(&empty, QSize(608, int(empty.fixedHeight())));
    EXPECT_TRUE(empty.forecastBands()->drawnParts().empty());
    EXPECT_EQ(empty.stats()[3]->value(), QStringLiteral("—"));
}

TEST_F(ForecastTileTest, ImagesForReviewAndNothingCutOrOverlapping)
{
    for (const int offset : {0, 2})
        for (const bool darkLook : {false, true})
            for (const int width : {608, 800}) {
                // Look and offset are set before the tile is built, for each of the eight
                // combinations. All eight are checked for overlap, but an image is written only at
                // 608, which makes four files.
                dark = darkLook;
                Typography::setOffsetOverride(offset);
                SCOPED_TRACE("offset " + std::to_string(offset) +
                             (darkLook ? " dark " : " light ") + std::to_string(width));
                auto tile = std::make_unique<ForecastWeatherTile>(sampleWeather(),
                                                                  QStringLiteral("Lisbon"));
                RenderHelper::render(tile.get(), QSize(width, int(tile->fixedHeight())));
                expectInsideAndDisjoint(tile->drawnParts(), QRectF(tile->contentRect()),
                                        Slack::point);
                if (width == 608)
                    writeImage(tile.get(), width,
                               QStringLiteral("forecast-%1-%2")
                                   .arg(darkLook ? QStringLiteral("dark") : QStringLiteral("light"))
                                   .arg(offset));
            }
    // The sky at night and in the rain, for a look.
    dark = false;
    Typography::setOffsetOverride(0);
    // Moving now to 23:00 turns the sky to night through the fixture's clock. Nothing is asserted
    // about this picture.
    now = utc(2024, 6, 10, 23, 0);
    WeatherSnapshot rainy = sampleWeather();
    rainy.code = 63;
    ForecastWeatherTile night(rainy, QStringLiteral("Lisbon"));
    RenderHelper::render(&night, QSize(608, int(night.fixedHeight())));
    writeImage(&night, 608, QStringLiteral("forecast-night-rain-light-0"));
}

// A refresh shows on the tile as it stands: the same values paint nothing, a new temperature
// only its text and the bar's marker, a new statistic only its chip's value, a new day of the
// outlook only its band, a later reading only the header's time and the sun where it moves;
// the tile then looks as one built from the new reading, at each width a board gives it and at
// the smallest and largest text offset.
TEST_F(ForecastTileTest, ANewReadingRepaintsOnlyWhatChanged)
{
    using Part = PaintArea<ForecastWeatherTile>;
    const auto frame = textArea;
    const auto view = [](const QWidget* part) {
        // One pixel is added on each side, so painting that touches the edge of a part still
        // counts as its own.
        return QRegion(part->geometry().adjusted(-1, -1, 1, 1));
    };
    const auto header = headerArea<ForecastWeatherTile>;
    // The bar's track and marker, above its labels.
    const auto marker = [](const ForecastWeatherTile& t) {
        // The cast is needed because WeatherRangeBarView has a static geometry function with other
        // parameters, which hides QWidget::geometry().
        const QRect bar = static_cast<const QWidget*>(t.rangeBar())->geometry();
        return QRegion(bar.left(), bar.top(), bar.width(), 16);
    };
    const auto band = [](const ForecastWeatherTile& t, std::size_t i) {
        const WeatherForecastBandsView* bands = t.forecastBands();
        // Asks the view's own row arithmetic where a band lies, then shifts it by the view's
        // position into the tile's coordinates. Rows have fractional heights, so the rectangle is
        // rounded outwards.
        const auto rows = WeatherForecastBandsView::rows(bands->size(), bands->days());
        return QRegion(rows[i].row.translated(bands->pos()).adjusted(-1, -1, 1, 1).toAlignedRect());
    };
    const auto chip = [&](std::size_t i) {
        // The index is captured by value because the returned lambda outlives this call. The
        // reference to view is good for the whole test.
        return [&, i](const ForecastWeatherTile& t) { return view(t.stats()[i]); };
    };
    const Part nothing = nowhere<ForecastWeatherTile>;
    const QDateTime start = now;
    // Allowed bounds the painting from above and needed from below. In these cases the two are
    // equal, so a tile that repaints too much fails as surely as one that leaves an old value
    // standing.
    const struct {
        const char* name;
        std::function<void(WeatherSnapshot&)> change;
        int minutesLater; // of the clock the sky is drawn by
        Part allowed;     // where painting may happen
        Part needed;      // what must be painted
    } cases[] = {
        {"the same values", [](WeatherSnapshot&) {}, 0, nothing, nothing},
        {"warmer", [](WeatherSnapshot& s) { s.temp = 23; }, 0,
         [&](const ForecastWeatherTile& t) { return frame(t.tempLabel()) + marker(t); },
         [&](const ForecastWeatherTile& t) { return frame(t.tempLabel()) + marker(t); }},
        {"feels colder", [](WeatherSnapshot& s) { s.feels = 17; }, 0,
         [&](const ForecastWeatherTile& t) { return frame(t.detailLabel()) + chip(0)(t); },
         [&](const ForecastWeatherTile& t) { return frame(t.detailLabel()) + chip(0)(t); }},
        {"windier", [](WeatherSnapshot& s) { s.windValue = 31; }, 0, chip(2), chip(2)},
        {"stronger sun", [](WeatherSnapshot& s) { s.uvIndex = 8; }, 0, chip(3), chip(3)},
        {"rain on Wednesday", [](WeatherSnapshot& s) { s.days[2].code = 63; }, 0,
         [&](const ForecastWeatherTile& t) { return band(t, 2); },
         [&](const ForecastWeatherTile& t) { return band(t, 2); }},
        {"a higher high today",
         [](WeatherSnapshot& s) {
             // Today's high is held twice: the first feeds the detail line and the range bar, the
             // second the first band. Only band 0 may repaint, so 25 must not become a new extreme
             // of the week: that would change the shared scale and move the other segments as
             // well.
             s.high = 25;
             s.days[0].high = 25;
         },
         0,
         [&](const ForecastWeatherTile& t) {
             return frame(t.detailLabel()) + view(t.rangeBar()) + band(t, 0);
         },
         [&](const ForecastWeatherTile& t) {
             return frame(t.detailLabel()) + view(t.rangeBar()) + band(t, 0);
         }},
        {"rain now", [](WeatherSnapshot& s) { s.code = 61; }, 0,
         [&](const ForecastWeatherTile& t) {
             // The weather code feeds both the condition text and the sky, so both have to follow.
             return frame(t.conditionLabel()) + view(t.skyView());
         },
         [&](const ForecastWeatherTile& t) {
             return frame(t.conditionLabel()) + view(t.skyView());
         }},
        {"the same weather a quarter of an hour on",
         [](WeatherSnapshot& s) { s.updated = s.updated.addSecs(900); }, 15,
         [&](const ForecastWeatherTile& t) { return header(t) + view(t.skyView()); },
         [&](const ForecastWeatherTile& t) { return header(t) + view(t.skyView()); }},
    };
    // A fatal assertion inside a lambda leaves only that lambda. The wrapper passes the failure on
    // and ends the test.
    ASSERT_NO_FATAL_FAILURE(eachCaseAtOffsetsZeroAndTwo(cases, [&](const auto& c, int width) {
        // The clock is put back first, because an earlier case may have moved it forward, and the
        // old tile must start from the same moment each time.
        now = start;
        WeatherSnapshot next = sampleWeather();
        c.change(next);
        // One tile is built from the sample reading, the clock moves on by the case's minutes, and
        // the tile is then handed the changed reading. The tile made by built starts from that
        // reading directly and serves as the picture to match.
        ASSERT_NO_FATAL_FAILURE(expectUpdateOnScreen<ForecastWeatherTile>(
            {.shown =
                 [&] { return new ForecastWeatherTile(sampleWeather(), QStringLiteral("Lisbon")); },
             .meanwhile = [&] { now = start.addSecs(60 * c.minutesLater); },
             .show = [&](ForecastWeatherTile& tile) { return tile.showSnapshot(next); },
             .built = [&] { return new ForecastWeatherTile(next, QStringLiteral("Lisbon")); },
             .allowed = c.allowed,
             .needed = c.needed},
            width));
    }));
}
