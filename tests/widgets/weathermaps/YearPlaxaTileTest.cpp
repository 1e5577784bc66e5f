/*
 * Checks the year's calendar grid and the tile around it with made-up years and no server. The
 * first tests look at numbers and texts: cell positions, gaps, colour range, captions and the
 * steps between years. Later ones place the tile in a window at each board width and examine the
 * drawn picture, then hand a standing tile a new reading and compare it with a freshly built one.
 * Where the current day matters it is passed in, so the run date has no say. Cell numbers count
 * from the first square of the first column, so a day's cell is the grid's first offset plus its
 * day of the year minus one.
 */
#include "WeatherMapsTesting.h"

#include "look/IconButton.h"
#include "widgets/weathermaps/YearPlaxaTile.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>

using namespace WeatherMapsTesting;

namespace {

// One entry for each day, with highs that climb by 0.1 a day so that no two are equal: in 2012
// they run from 0.1 on 1 January to 36.6 on 31 December. The lows are flat and the rain cycles
// through 0, 0.1 and 0.2.
std::vector<YearPlaxaDay> yearOfDays(int year, double highStart = 0)
{
    std::vector<YearPlaxaDay> days;
    // Ends when the date leaves the year, so leap years get their 366 days without a special case.
    for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(1))
        days.push_back(
            {d.startOfDay(), highStart + d.dayOfYear() * 0.1, highStart - 5, d.day() % 3 * 0.1, 1});
    return days;
}

// With `compare`, the year before and its days are set together, its highs starting four degrees
// up so that the two grids differ.
YearPlaxaSnapshot snapshotOf(int year, bool compare = false, bool celsius = true)
{
    YearPlaxaSnapshot s;
    s.placeName = QStringLiteral("Berlin");
    s.celsius = celsius;
    s.year = year;
    s.days = yearOfDays(year);
    if (compare) {
        s.previousYear = year - 1;
        s.previousDays = yearOfDays(year - 1, 4);
    }
    s.updated = QDateTime::currentDateTime();
    return s;
}

} // namespace

TEST(PlaxaGrid, ALeapYearStartingInTheLastRowKeepsThirtyFirstDecember)
{
    // 2012 begins on a Sunday: the last row of a Monday-first calendar, with 366 days.
    const QLocale british(QLocale::English, QLocale::UnitedKingdom);
    PlaxaGridView grid(yearOfDays(2012), 2012, true, british.firstDayOfWeek(), QDate(2024, 5, 1));
    EXPECT_EQ(grid.firstOffset(), 6);
    EXPECT_EQ(grid.totalDays(), 366);
    // Six empty cells and 366 days make 372, one more than 53 columns of seven can hold, so a 54th
    // is needed for 31 December alone.
    EXPECT_EQ(grid.columns(), 54);
    const int last = grid.firstOffset() + 366 - 1;
    // Fatal, since `at` throws for a cell that has no day.
    ASSERT_TRUE(grid.dayForCell().count(last));
    EXPECT_EQ(grid.dayForCell().at(last).date.date(), QDate(2012, 12, 31));
    // The squares are laid out from the widget's size, so it is set before they are read.
    grid.resize(800, 120);
    const auto rects = grid.cellRects();
    ASSERT_EQ(int(rects.size()), grid.cellCount());
    EXPECT_GE(rects.back().first, last); // every day has a square to draw and to hover
    EXPECT_LE(rects.back().second.right(), 800.0);

    // The same year with Sunday first starts in the top row and fits 53 columns.
    PlaxaGridView sunday(yearOfDays(2012), 2012, true, Qt::Sunday, QDate(2024, 5, 1));
    EXPECT_EQ(sunday.firstOffset(), 0);
    // Without leading empty cells the 366 days fit into the 371 cells of 53 columns.
    EXPECT_EQ(sunday.columns(), 53);
}

TEST(PlaxaGrid, ColourRangeGapsTodayAndHover)
{
    std::vector<YearPlaxaDay> four;
    for (int i = 0; i < 4; ++i)
        four.push_back({QDate(2023, 3, 1 + i).startOfDay(), double(10 + i), 0, 0, 0});
    PlaxaGridView small(four, 2023, true, Qt::Monday, QDate(2023, 3, 2));
    EXPECT_EQ(small.minHigh(), 10);
    EXPECT_EQ(small.maxHigh(), 13);
    // 2 March is day 61 of 2023 and the year starts at offset 6, so today is cell 66.
    EXPECT_EQ(small.todayCell(), small.firstOffset() + QDate(2023, 3, 2).dayOfYear() - 1);
    // Equal highs would give a colour range of no width, so its top is raised by one degree: 7 to
    // 8.
    std::vector<YearPlaxaDay> flat(3, YearPlaxaDay{QDate(2023, 1, 1).startOfDay(), 7, 0, 0, 0});
    PlaxaGridView same(flat, 2023, true, Qt::Monday, QDate(2020, 1, 1));
    EXPECT_EQ(same.maxHigh(), 8);
    // Today is in 2020 and the grid shows 2023, so no cell is marked.
    EXPECT_FALSE(same.todayCell());
    EXPECT_EQ(PlaxaGridView::gapFor(801), 4);
    EXPECT_EQ(PlaxaGridView::gapFor(800), 3);

    std::vector<std::optional<YearPlaxaDay>> hovered;
    small.onHover = [&](const std::optional<YearPlaxaDay>& d) { hovered.push_back(d); };
    // January and February 2023 have 59 days, so 59 cells past the offset is 1 March.
    small.setHovered(small.firstOffset() + 59); // 1 March
    small.setHovered(small.firstOffset() + 59);
    small.setHovered(std::nullopt);
    // Three calls but two reports: hovering over the same cell again says nothing, and leaving the
    // grid reports an empty day.
    ASSERT_EQ(hovered.size(), 2u);
    EXPECT_EQ(hovered[0]->date.date(), QDate(2023, 3, 1));
    EXPECT_FALSE(hovered[1]);
}

TEST(YearPlaxaTile, TextsSayInchesForFahrenheitAndStepYearsWithinTheArchive)
{
    // Rain is held in millimetres and turned into inches for Fahrenheit, 25.4 mm being 1.00 in.
    // The temperatures are already in the chosen unit: both texts below show 88.5 and 70.4 merely
    // rounded to 89 and 70.
    const YearPlaxaDay day{QDate(2023, 7, 4).startOfDay(), 88.5, 70.4, 25.4, 1};
    EXPECT_EQ(YearPlaxaTile::detail(day, false, false),
              QStringLiteral("Jul 4 · 89° / 70° · 1.00 in"));
    EXPECT_EQ(YearPlaxaTile::detail(day, true, true),
              QStringLiteral("2023 · Jul 4 · 89° / 70° · 25.4 mm"));
    EXPECT_EQ(YearPlaxaTile::summary(snapshotOf(2023)),
              QStringLiteral("365 days stitched · Jan 1 – Dec 31"));
    YearPlaxaSnapshot empty = snapshotOf(2023);
    empty.days.clear();
    EXPECT_EQ(YearPlaxaTile::summary(empty), QStringLiteral("Waiting for the year"));
    EXPECT_EQ(YearPlaxaTile::comparisonSummary(snapshotOf(2023, true)),
              QStringLiteral("2022 & 2023 · 365 / 365 days stitched"));

    // Collects the years that both tiles ask for, so the last check also proves which steps were
    // refused.
    std::vector<qint64> asked;
    YearPlaxaTile first(snapshotOf(1940), Qt::Monday, QDate(2024, 5, 1));
    first.onYearChange = [&](qint64 y) { asked.push_back(y); };
    first.changeYear(-1);
    first.changeYear(+1);
    // `changeYear` asks through the callback and leaves the tile on its year. After asking for
    // 1941 it still shows 1940, so there is no way back from it.
    EXPECT_FALSE(first.previousYearButton()->isEnabled());
    YearPlaxaTile current(snapshotOf(2024), Qt::Monday, QDate(2024, 5, 1));
    current.onYearChange = [&](qint64 y) { asked.push_back(y); };
    current.changeYear(+1);
    EXPECT_FALSE(current.nextYearButton()->isEnabled());
    EXPECT_EQ(current.nextYearButton()->toolTip(),
              QStringLiteral("Already showing the current year"));
    // Of three steps one gets through: 1939 is before the archive and 2025 is after the current
    // year.
    EXPECT_EQ(asked, (std::vector<qint64>{1941}));
}

TEST(YearPlaxaTile, ComparingAddsTheYearBeforeAndHidesChevronsWhenNarrow)
{
    YearPlaxaTile single(snapshotOf(2023));
    YearPlaxaTile both(snapshotOf(2023, true));
    // The second grid costs a fixed 96 points of height.
    EXPECT_EQ(both.fixedHeight(), single.fixedHeight() + 96);
    ASSERT_TRUE(both.comparisonGrid());
    // The chevrons need a content width of 220. The tile's padding takes 36, so a width of 255
    // leaves 219 and hides them, while 256 is just enough.
    both.resize(255, int(both.fixedHeight()));
    both.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(both.previousYearButton()->isVisible()); // content 219 wide
    both.resize(256, int(both.fixedHeight()));
    QCoreApplication::processEvents();
    EXPECT_TRUE(both.previousYearButton()->isVisible());
    // The year before is drawn above the year itself.
    EXPECT_GT(both.grid()->y(), both.comparisonGrid()->y());
    EXPECT_EQ(both.hoverLabel()->text(), QStringLiteral("2022 & 2023 · 365 / 365 days stitched"));
}

// At every board width, narrow ones included, the year is drawn: squares of at least two
// points, 31 December inside the grid, the year's digits and the hover line whole.
TEST(YearPlaxaTile, DrawsTheWholeYearAtEveryBoardWidth)
{
    // With Monday first, 2012 takes 54 columns, which leaves the least room for each square.
    const QLocale british(QLocale::English, QLocale::UnitedKingdom);
    for (auto [dark, offset] : Look::all) {
        Look look(dark, offset);
        for (int width : tileWidths()) {
            for (bool compare : {false, true}) {
                const QString name = QStringLiteral("yearplaxa-%1-%2-o%3%4")
                                         .arg(width)
                                         .arg(dark ? "dark" : "light")
                                         .arg(offset)
                                         .arg(compare ? "-compare" : "");
                SCOPED_TRACE(name.toStdString());
                YearPlaxaSnapshot s = snapshotOf(2012, compare);
                s.days.back().high = -12.4; // the widest figures on the last day
                s.days.back().low = -18.6;
                s.days.back().precip = 12.3;
                YearPlaxaTile tile(s, british.firstDayOfWeek(), QDate(2024, 5, 1));
                // Declared after the tile and so destroyed before it. The host takes the tile out
                // of its window first; otherwise the window would delete a child that lives on the
                // stack.
                Host host(&tile, width);
                for (const PlaxaGridView* grid : {tile.grid(), tile.comparisonGrid()}) {
                    // There is no comparison grid unless the snapshot holds the year before.
                    if (!grid)
                        continue;
                    const auto rects = grid->cellRects();
                    // Fatal, because the squares are picked by cell number below, which needs one
                    // entry for each cell.
                    ASSERT_EQ(int(rects.size()), grid->cellCount());
                    const QRectF square =
                        rects[std::size_t(grid->firstOffset() + grid->totalDays() - 1)].second;
                    EXPECT_GE(square.width(), 2.0);
                    // Square cells whose gaps stay under their size, whatever the width.
                    const double gap = rects[7].second.left() - rects[0].second.right();
                    // Cells run down the columns, seven to each, so cell 7 is the right-hand
                    // neighbour of cell 0 and the space between them is one gap.
                    EXPECT_LE(gap, square.width());
                    // The margin of 0.01 allows for rounding in the fractional cell sizes.
                    EXPECT_TRUE(QRectF(QPointF(0, 0), QSizeF(grid->size()))
                                    .adjusted(-0.01, -0.01, 0.01, 0.01)
                                    .contains(square));
                }
                const QImage image = host.render(dark);
                // The last day's square is painted in its (cold) colour.
                const auto rects = tile.grid()->cellRects();
                // The squares are in the grid's coordinates and the picture is of the whole tile,
                // so the square is moved by the grid's position. Offset 365 is the 366th day, 31
                // December of a leap year.
                const QRectF last =
                    rects[std::size_t(tile.grid()->firstOffset() + 365)].second.translated(
                        tile.grid()->pos());
                const QColor cold = tile.grid()->color(-12.4);
                // One pixel within 60 of the colour in each channel is enough, which leaves room
                // for smoothed edges on the smallest squares.
                EXPECT_TRUE(hasColorNear(image, last.toAlignedRect(), cold, 60));
                EXPECT_GE(tile.yearLabel()->width(), tile.yearLabel()->sizeHint().width());
                // The longest line the grid can ask for, the last day with its year, fits.
                tile.grid()->setHovered(tile.grid()->firstOffset() + 365);
                const QLabel* line = tile.hoverLabel();
                // The lows and highs are rounded to whole degrees: -12.4 shows as -12 and -18.6 as
                // -19.
                EXPECT_TRUE(line->text().contains(QStringLiteral("-12° / -19°")))
                    << line->text().toStdString();
                EXPECT_LE(QFontMetricsF(line->font()).horizontalAdvance(line->text()),
                          line->width())
                    << line->text().toStdString();
                EXPECT_TRUE(tile.contentRect().contains(line->geometry()));
                // Hidden chevrons may keep a geometry that overlaps the label, so only visible
                // ones are checked.
                if (tile.previousYearButton()->isVisible()) {
                    EXPECT_FALSE(tile.previousYearButton()->geometry().intersects(
                        tile.yearLabel()->geometry()));
                }
                // Drawn afresh, as the hover set above changed the line since the first picture.
                writePng(host.render(dark), name);
            }
        }
    }
}

TEST(PlaxaGrid, NarrowGridsCloseTheGapsAndKeepDotsInsideTheirSquares)
{
    // Wide grids keep their gaps; narrow ones step down to a single point.
    EXPECT_EQ(PlaxaGridView::gapFor(376, 54), 3);
    // Gaps of 3 between 53 columns would take 156 of the 282 points and leave squares of about
    // 2.4, narrower than the gaps. Gaps of 2 leave about 3.4.
    EXPECT_EQ(PlaxaGridView::gapFor(282, 53), 2);
    EXPECT_EQ(PlaxaGridView::gapFor(199, 54), 1);
    // One point is the least: here 52 gaps leave just 8 points for 53 squares, and the gap still
    // does not close to 0.
    EXPECT_EQ(PlaxaGridView::gapFor(60, 53), 1);
    for (const double cell : {2.0, 2.7, 4.2, 8.0, 12.0}) {
        const auto style = PlaxaGridView::cellStyle(cell);
        // The dot and its margin together must fit into the square, down to the two-point squares
        // of the narrowest grids.
        EXPECT_GE(cell - style.margin - style.dot, 0) << cell;
        EXPECT_LT(style.radius, cell / 2) << cell;
    }
    // At the usual sizes the squares keep their look.
    EXPECT_DOUBLE_EQ(PlaxaGridView::cellStyle(8).radius, 1.92);
    // The radius does not simply shrink with the square: scaled down from the 8-point one it would
    // be 1.2 here, but it stays at 1.5.
    EXPECT_DOUBLE_EQ(PlaxaGridView::cellStyle(5).radius, 1.5);
    EXPECT_DOUBLE_EQ(PlaxaGridView::cellStyle(8).margin, 1.5);
}

namespace {

// A year in progress as the archive gives it: seasonal highs with a day-to-day wobble, some
// rainy days, every day up to the day before `today`.
YearPlaxaSnapshot yearSoFar(const QDate& today)
{
    YearPlaxaSnapshot s;
    s.placeName = QStringLiteral("Berlin");
    s.year = today.year();
    // Stops before `today`, so for 20 November 2024 there are 324 entries and the last is 19
    // November. Day n is at index n - 1, which the cases below rely on.
    for (QDate d(today.year(), 1, 1); d < today; d = d.addDays(1)) {
        const int n = d.dayOfYear();
        // Coldest near day 15 at about -2 and warmest half a year later at about 22. The wobble
        // adds up to 1.2 either way and comes from the day's number, so two calls for the same day
        // give equal readings.
        const double high =
            10 - 12 * std::cos(2 * M_PI * (n - 15) / 366) + ((n * 37) % 7 - 3) * 0.4;
        s.days.push_back({d.startOfDay(), high, high - 8, n % 5 == 0 ? 2.4 : 0, 3});
    }
    // A fixed hour of the day rather than the clock, so that repeated readings match here too.
    s.updated = today.startOfDay().addSecs(6 * 3600);
    return s;
}

} // namespace

// A new reading of the year shows on the tile as it stands: the same days paint nothing, a
// revised day only its square, a new day its square and the summary line (or the whole grid
// where it moves the colour range); the tile then looks as one built from the reading.
// Another year, or a year compared with the one before, is a tile of its own.
TEST(YearPlaxaTile, ANewReadingRepaintsOnlyWhatChanged)
{
    const QDate today(2024, 11, 20);
    const auto view = [](const QWidget* part) { return QRegion(part->geometry()); };
    // Gives the area of one day's square within the tile. It is worked out from the tile when
    // asked, since the squares differ with the width, and is widened by two points on each side to
    // take in what is drawn around the edge.
    const auto square = [today](const QDate& day) {
        return [today, day](const YearPlaxaTile& t) {
            const PlaxaGridView* grid = t.grid();
            const int cell = grid->firstOffset() + day.dayOfYear() - 1;
            for (const auto& [c, rect] : grid->cellRects())
                if (c == cell)
                    return QRegion(
                        rect.adjusted(-2, -2, 2, 2).toAlignedRect().translated(grid->pos()));
            return QRegion();
        };
    };
    // Serves as both the allowed and the needed area, so a reading with the same days must not
    // paint at all.
    const auto nothing = nowhere<YearPlaxaTile>;
    // Yesterday is the last entry of the reading. The other day, 11 November, is day 316 and dry
    // in `yearSoFar`, so its rain in the case below is new.
    const QDate yesterday = today.addDays(-1), rainy = today.addDays(-9);
    // Each case holds a change to the reading, the area that may be painted and the area that must
    // be. The revised high goes from about 3.7 to 4.6, well inside the year's range; a new lowest
    // or highest value would shift the colours of the other squares as well.
    const RepaintCase<YearPlaxaTile, YearPlaxaSnapshot> cases[] = {
        {"the same days, read six hours later",
         [](YearPlaxaSnapshot& s) { s.updated = s.updated.addSecs(6 * 3600); }, nothing, nothing},
        {"yesterday's high revised", [](YearPlaxaSnapshot& s) { s.days.back().high += 0.9; },
         square(yesterday), square(yesterday)},
        {"rain found on an earlier day",
         [rainy](YearPlaxaSnapshot& s) { s.days[std::size_t(rainy.dayOfYear() - 1)].precip = 3.1; },
         square(rainy), square(rainy)},
        {"today's values stitched",
         [today](YearPlaxaSnapshot& s) {
             // Brings the count from 324 to 325 days, so the summary line changes along with the
             // square. The whole grid may be painted, but today's square must be.
             s.days.push_back({today.startOfDay(), 6.2, -1.5, 0, 3});
         },
         [&](const YearPlaxaTile& t) { return view(t.grid()) + view(t.hoverLabel()); },
         square(today)},
    };
    const QLocale british(QLocale::English, QLocale::UnitedKingdom);
    // A fatal failure inside the lambda merely returns from it; the wrapper is what ends the test,
    // before the checks that follow.
    ASSERT_NO_FATAL_FAILURE(eachCaseInTwoLooks(cases, [&](const auto& c, int width, bool dark) {
        // Built anew for each case, width and look, so that one change does not carry over into
        // the next.
        YearPlaxaSnapshot next = yearSoFar(today);
        c.change(next);
        ASSERT_NO_FATAL_FAILURE(expectUpdateAsBuilt<YearPlaxaTile>(
            {.shown =
                 [&] {
                     // Starts from the unchanged reading; `built` below starts from the changed
                     // one, and the two must end up looking alike.
                     return std::make_unique<YearPlaxaTile>(yearSoFar(today),
                                                            british.firstDayOfWeek(), today);
                 },
             .show = [&](YearPlaxaTile& tile) { return tile.showSnapshot(next, today); },
             .built =
                 [&] {
                     return std::make_unique<YearPlaxaTile>(next, british.firstDayOfWeek(), today);
                 },
             .allowed = c.allowed,
             .needed = c.needed,
             .alike =
                 [](YearPlaxaTile& tile, YearPlaxaTile& built) {
                     EXPECT_EQ(tile.hoverLabel()->text(), built.hoverLabel()->text());
                 }},
            width, dark));
    }));

    // A tile that cannot take a reading in place says so by returning false. The same tile serves
    // all three refusals.
    YearPlaxaTile tile(yearSoFar(today), british.firstDayOfWeek(), today);
    YearPlaxaSnapshot earlier = yearSoFar(today);
    // The days stay those of 2024; the different year number alone is enough for a refusal.
    earlier.year = 2023;
    EXPECT_FALSE(tile.showSnapshot(earlier, today));
    YearPlaxaSnapshot compared = yearSoFar(today);
    // A comparison needs a second grid and a taller tile, which this one was not built with.
    compared.previousYear = 2023;
    compared.previousDays = yearSoFar(QDate(2023, 12, 31)).days;
    EXPECT_FALSE(tile.showSnapshot(compared, today));
    // The reading is unchanged, but today has moved into 2025, so 2024 is no longer the current
    // year.
    EXPECT_FALSE(tile.showSnapshot(yearSoFar(today), QDate(2025, 1, 1)));
}
