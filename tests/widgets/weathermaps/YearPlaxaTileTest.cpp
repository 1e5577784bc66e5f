#include "WeatherMapsTesting.h"

#include "look/IconButton.h"
#include "widgets/weathermaps/YearPlaxaTile.h"

#include <QLabel>
#include <QMouseEvent>

using namespace WeatherMapsTesting;

namespace {

std::vector<YearPlaxaDay> yearOfDays(int year, double highStart = 0)
{
    std::vector<YearPlaxaDay> days;
    for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(1))
        days.push_back({d.startOfDay(), highStart + d.dayOfYear() * 0.1, highStart - 5, d.day() % 3 * 0.1, 1});
    return days;
}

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
    EXPECT_EQ(grid.columns(), 54);
    const int last = grid.firstOffset() + 366 - 1;
    ASSERT_TRUE(grid.dayForCell().count(last));
    EXPECT_EQ(grid.dayForCell().at(last).date.date(), QDate(2012, 12, 31));
    grid.resize(800, 120);
    const auto rects = grid.cellRects();
    ASSERT_EQ(int(rects.size()), grid.cellCount());
    EXPECT_GE(rects.back().first, last); // every day has a square to draw and to hover
    EXPECT_LE(rects.back().second.right(), 800.0);

    // The same year with Sunday first starts in the top row and fits 53 columns.
    PlaxaGridView sunday(yearOfDays(2012), 2012, true, Qt::Sunday, QDate(2024, 5, 1));
    EXPECT_EQ(sunday.firstOffset(), 0);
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
    EXPECT_EQ(small.todayCell(), small.firstOffset() + QDate(2023, 3, 2).dayOfYear() - 1);
    std::vector<YearPlaxaDay> flat(3, YearPlaxaDay{QDate(2023, 1, 1).startOfDay(), 7, 0, 0, 0});
    PlaxaGridView same(flat, 2023, true, Qt::Monday, QDate(2020, 1, 1));
    EXPECT_EQ(same.maxHigh(), 8);
    EXPECT_FALSE(same.todayCell());
    EXPECT_EQ(PlaxaGridView::gapFor(801), 4);
    EXPECT_EQ(PlaxaGridView::gapFor(800), 3);

    std::vector<std::optional<YearPlaxaDay>> hovered;
    small.onHover = [&](const std::optional<YearPlaxaDay>& d) { hovered.push_back(d); };
    small.setHovered(small.firstOffset() + 59); // 1 March
    small.setHovered(small.firstOffset() + 59);
    small.setHovered(std::nullopt);
    ASSERT_EQ(hovered.size(), 2u);
    EXPECT_EQ(hovered[0]->date.date(), QDate(2023, 3, 1));
    EXPECT_FALSE(hovered[1]);
}

TEST(YearPlaxaTile, TextsSayInchesForFahrenheitAndStepYearsWithinTheArchive)
{
    const YearPlaxaDay day{QDate(2023, 7, 4).startOfDay(), 88.5, 70.4, 25.4, 1};
    EXPECT_EQ(YearPlaxaTile::detail(day, false, false), QStringLiteral("Jul 4 · 89° / 70° · 1.00 in"));
    EXPECT_EQ(YearPlaxaTile::detail(day, true, true), QStringLiteral("2023 · Jul 4 · 89° / 70° · 25.4 mm"));
    EXPECT_EQ(YearPlaxaTile::summary(snapshotOf(2023)), QStringLiteral("365 days stitched · Jan 1 – Dec 31"));
    YearPlaxaSnapshot empty = snapshotOf(2023);
    empty.days.clear();
    EXPECT_EQ(YearPlaxaTile::summary(empty), QStringLiteral("Waiting for the year"));
    EXPECT_EQ(YearPlaxaTile::comparisonSummary(snapshotOf(2023, true)),
              QStringLiteral("2022 & 2023 · 365 / 365 days stitched"));

    std::vector<qint64> asked;
    YearPlaxaTile first(snapshotOf(1940), Qt::Monday, QDate(2024, 5, 1));
    first.onYearChange = [&](qint64 y) { asked.push_back(y); };
    first.changeYear(-1);
    first.changeYear(+1);
    EXPECT_FALSE(first.previousYearButton()->isEnabled());
    YearPlaxaTile current(snapshotOf(2024), Qt::Monday, QDate(2024, 5, 1));
    current.onYearChange = [&](qint64 y) { asked.push_back(y); };
    current.changeYear(+1);
    EXPECT_FALSE(current.nextYearButton()->isEnabled());
    EXPECT_EQ(current.nextYearButton()->toolTip(), QStringLiteral("Already showing the current year"));
    EXPECT_EQ(asked, (std::vector<qint64>{1941}));
}

TEST(YearPlaxaTile, ComparingAddsTheYearBeforeAndHidesChevronsWhenNarrow)
{
    YearPlaxaTile single(snapshotOf(2023));
    YearPlaxaTile both(snapshotOf(2023, true));
    EXPECT_EQ(both.fixedHeight(), single.fixedHeight() + 96);
    ASSERT_TRUE(both.comparisonGrid());
    both.resize(255, int(both.fixedHeight()));
    both.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(both.previousYearButton()->isVisible()); // content 219 wide
    both.resize(256, int(both.fixedHeight()));
    QCoreApplication::processEvents();
    EXPECT_TRUE(both.previousYearButton()->isVisible());
    EXPECT_GT(both.grid()->y(), both.comparisonGrid()->y());
    EXPECT_EQ(both.hoverLabel()->text(), QStringLiteral("2022 & 2023 · 365 / 365 days stitched"));
}

TEST(YearPlaxaTile, RendersForTheReviewer)
{
    const QLocale british(QLocale::English, QLocale::UnitedKingdom);
    for (auto [dark, offset] : Look::all) {
        Look look(dark, offset);
        for (int width : tileWidths()) {
            for (bool compare : {false, true}) {
                YearPlaxaSnapshot s = snapshotOf(2012, compare);
                YearPlaxaTile tile(s, british.firstDayOfWeek(), QDate(2024, 5, 1));
                tile.resize(width, int(tile.fixedHeight()));
                tile.show();
                QCoreApplication::processEvents();
                const QImage image = RenderHelper::renderOver(&tile, dark ? Qt::black : Qt::white);
                // 31 December has its square, inside the grid.
                const auto rects = tile.grid()->cellRects();
                const int last = tile.grid()->firstOffset() + 365;
                // Narrow tiles leave cells under two points, which the grid does not draw.
                if (rects.empty())
                    continue;
                ASSERT_GT(int(rects.size()), last);
                EXPECT_TRUE(QRectF(QPointF(0, 0), tile.grid()->size()).contains(rects[std::size_t(last)].second));
                // The year's digits are not cut.
                EXPECT_GE(tile.yearLabel()->width(), tile.yearLabel()->sizeHint().width());
                writePng(image, QStringLiteral("yearplaxa-%1-%2-o%3%4").arg(width).arg(dark ? "dark" : "light").arg(offset).arg(compare ? "-compare" : ""));
            }
        }
    }
}
