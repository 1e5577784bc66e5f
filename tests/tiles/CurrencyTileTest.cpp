/*
 * Exercises the currency tile without a network, from rate histories computed in memory. A
 * snapshot and a config go into the tile, which picks one quote for the large hero card and lists
 * the others; clicks on a row or a period segment change that choice and are reported through
 * callbacks. Some tests skip the tile and call the hero's layout, the row geometry or the
 * sparkline functions directly, so their numbers can be traced by hand. The later tests compare
 * ink rectangles on rendered tiles and the regions repainted when new rates arrive. Many
 * expectations depend on the order of the quotes in the shared six-currency snapshot.
 */
#include "TileTesting.h"

#include "BoardWidths.h"

#include "RenderHelper.h"
#include "TempHome.h"
#include "look/Fonts.h"
#include "look/Palette.h"
#include "look/Typography.h"
#include "tiles/CurrencyHeroView.h"
#include "tiles/CurrencySpotlightListView.h"
#include "tiles/CurrencyTile.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>

using namespace TileTesting;

namespace {

// A rate history of `days` days ending on 30 June 2024, moving from `first` to `last`.
CurrencyQuote quote(const QString& code, double first, double last, int days = 31)
{
    // Needs days to be at least 1, since the last point is accessed after the loop. The defaults
    // give 31 points, from 31 May to 30 June 2024.
    CurrencyQuote q;
    q.code = code;
    const QDateTime end(QDate(2024, 6, 30), QTime(0, 0), QTimeZone::utc());
    for (int i = 0; i < days; ++i) {
        // A one-day history would divide zero by zero here, so it goes straight to the end of the
        // move.
        const double t = days == 1 ? 1 : double(i) / (days - 1);
        // The sine is zero at i = 0, so the first point is exactly `first`. Later points stray by
        // at most 0.4% of it, which gives the sparkline some shape.
        const double wobble = 0.004 * first * std::sin(i * 1.3);
        q.points.push_back({end.addDays(i - days + 1), first + (last - first) * t + wobble});
    }
    // The wobble would otherwise shift the end: for EUR from 0.91 to 0.9342, point 30 would come
    // out near 0.9377. Pinning it keeps the newest point equal to the quote's current rate, so the
    // change and the displayed figure agree.
    q.points.back().rate = last;
    q.rate = last;
    return q;
}

CurrencySnapshot snapshot(std::vector<CurrencyQuote> quotes)
{
    return {QStringLiteral("USD"), std::move(quotes),
            QDateTime(QDate(2024, 6, 30), QTime(16, 0), QTimeZone::utc())};
}

CurrencySnapshot sixQuotes()
{
    // The order matters to the tests below. EUR comes first and is the default spotlight, so the
    // list holds the other five and a quote's row is its index here minus one: JPY, at index 2, is
    // row 1.
    return snapshot({quote("EUR", 0.91, 0.9342), quote("GBP", 0.80, 0.7861),
                     quote("JPY", 151.2, 160.88), quote("CNY", 7.24, 7.2668),
                     quote("BRL", 5.05, 5.5891), quote("CAD", 1.37, 1.3682)});
}

std::vector<QString> codes(const std::vector<CurrencyQuote>& quotes)
{
    // Reduces quotes to their codes in the same order, so one comparison checks both which
    // currencies are listed and how they are sorted.
    std::vector<QString> out;
    for (const auto& q : quotes)
        out.push_back(q.code);
    return out;
}

class CurrencyTileTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so both members exist before the body runs
    // and no test inherits them from another. They are constructed in this order and destroyed in
    // reverse.
    TempHome home;
    Appearance appearance{false, 0};
};

} // namespace

TEST_F(CurrencyTileTest, ChoosesTheSpotlightFromSettingsThenTargetsThenFirstQuote)
{
    // The first case shows that a configured code is trimmed and matched without regard to case.
    // In the third, neither CHF nor the first target JPY has a quote; the result is the first
    // quote, EUR, even though the second target GBP does have one. The last case keeps the
    // configured code when there are no quotes at all.
    const struct {
        std::optional<QString> spotlight;
        std::optional<std::vector<QString>> targets;
        std::vector<CurrencyQuote> quotes;
        QString expected;
    } cases[] = {
        {QStringLiteral(" gbp "), std::nullopt, sixQuotes().quotes, "GBP"},
        {std::nullopt, std::nullopt, sixQuotes().quotes, "EUR"},
        {QStringLiteral("CHF"),
         std::vector<QString>{"JPY", "GBP"},
         {quote("EUR", 0.9, 0.93), quote("GBP", 0.8, 0.79)},
         "EUR"},
        {QStringLiteral("EUR"), std::nullopt, {quote("CAD", 1.3, 1.36)}, "CAD"},
        {QStringLiteral("GBP"), std::nullopt, {}, "GBP"},
    };
    for (const auto& c : cases) {
        CurrencyConfig config = CurrencyConfig::defaultConfig();
        config.spotlight = c.spotlight;
        // A case without targets keeps those of the default config; it does not clear them.
        if (c.targets)
            config.targets = c.targets;
        CurrencyTile tile(snapshot(c.quotes), config);
        EXPECT_EQ(tile.spotlightCode(), c.expected) << c.expected.toStdString();
        // Without quotes there is still a spotlight code but no quote to compare, so the hero is
        // checked only when the snapshot has some. The assertion guards the dereference after it.
        if (!c.quotes.empty()) {
            ASSERT_TRUE(tile.heroView()->quote);
            EXPECT_EQ(tile.heroView()->quote->code, c.expected);
        }
        // The spotlight must not appear twice on the tile, once in the card and once as a row.
        for (const auto& listed : tile.listView()->quotes)
            EXPECT_NE(listed.code, c.expected);
    }
}

TEST_F(CurrencyTileTest, HeaderAndAccessibleTexts)
{
    CurrencyTile tile(sixQuotes(), CurrencyConfig::defaultConfig());
    EXPECT_EQ(tile.title(), QStringLiteral("Currency · USD"));
    EXPECT_EQ(tile.trailingText(), QStringLiteral("1W · ECB"));
    EXPECT_EQ(tile.baseNameLabel().text, QStringLiteral("US Dollar · 1 USD equals"));
    EXPECT_EQ(tile.accessibleName(),
              QStringLiteral("Currency. 1 USD equals 0.9342 EUR, 1W change. Click a row to "
                             "spotlight another currency."));

    // With no quotes the sentence keeps its form: the code falls back to EUR and an em dash stands
    // in for the rate.
    CurrencyTile empty(snapshot({}), CurrencyConfig::defaultConfig());
    EXPECT_EQ(empty.accessibleName(),
              QStringLiteral("Currency. 1 USD equals — EUR, 1W change. Click a row to "
                             "spotlight another currency."));

    // A base the tile has no details for gets a white flag and its own code as the name, so the
    // header is never blank.
    CurrencySnapshot unknown = sixQuotes();
    unknown.base = QStringLiteral("XAU");
    CurrencyTile gold(unknown, CurrencyConfig::defaultConfig());
    EXPECT_EQ(gold.baseInfo().flag, QStringLiteral("\U0001F3F3\uFE0F"));
    EXPECT_EQ(gold.baseInfo().name, QStringLiteral("XAU"));
    EXPECT_EQ(gold.title(), QStringLiteral("Currency · XAU"));
}

TEST_F(CurrencyTileTest, BodyFromFourHundredThirtyPointsWideStandsSideBySide)
{
    CurrencyTile tile(sixQuotes(), CurrencyConfig::defaultConfig());
    // The body spans the content's width; it starts 42 points down (flag 32 + 10).
    const auto side = tile.layoutFor(QRectF(18, 44, 430, 298));
    // The 42 points come off the height as well as the top: 44 + 42 = 86 and 298 - 42 = 256.
    EXPECT_EQ(side.body, QRectF(18, 86, 430, 256));
    ASSERT_TRUE(side.hero && side.list);
    EXPECT_FALSE(side.compact);
    // The list gets what the card leaves after a gap of 10: it starts at 18 + 186 + 10 = 214 and
    // is 430 - 196 = 234 wide.
    EXPECT_EQ(*side.hero, QRectF(18, 86, 186, 256)); // 0.43 x 430 is below the 186 floor
    EXPECT_EQ(*side.list, QRectF(214, 86, 234, 256));

    const auto wide = tile.layoutFor(QRectF(0, 0, 1000, 298));
    // 0.43 x 1000 would be 430, so the width is capped.
    EXPECT_EQ(wide.hero->width(), 304); // the ceiling

    // One point narrower than the side-by-side case switches to stacking. The card takes 0.44 x
    // 256 = 112.64 points, a gap of 6 follows, and the list runs to the bottom of the body at 86 +
    // 256 = 342.
    const auto stacked = tile.layoutFor(QRectF(18, 44, 429, 298));
    ASSERT_TRUE(stacked.hero && stacked.list);
    EXPECT_TRUE(stacked.compact);
    EXPECT_DOUBLE_EQ(stacked.hero->height(), 0.44 * 256);
    EXPECT_DOUBLE_EQ(stacked.list->top(), 86 + 0.44 * 256 + 6);
    EXPECT_DOUBLE_EQ(stacked.list->bottom(), 342);

    // Short bodies keep the card between 104 and 132 points.
    EXPECT_EQ(tile.layoutFor(QRectF(0, 0, 300, 200)).hero->height(), 104);
    // A content height of 600 leaves a body of 558, whose 0.44 share of about 245.5 is cut to 132.
    // At 200 the body is 158 and its share of about 69.5 is raised to 104.
    EXPECT_EQ(tile.layoutFor(QRectF(0, 0, 300, 600)).hero->height(), 132);

    // Fewer than two quotes: the card takes the body whatever its width, the list hides.
    CurrencyTile single(snapshot({quote("EUR", 0.9, 0.93)}), CurrencyConfig::defaultConfig());
    // At 300 points wide a tile with more quotes would stack; here the card stays in its regular
    // form because there is no list to share the body with.
    const auto alone = single.layoutFor(QRectF(0, 0, 300, 298));
    EXPECT_EQ(*alone.hero, alone.body);
    EXPECT_FALSE(alone.compact);
    EXPECT_FALSE(alone.listShown);
}

TEST_F(CurrencyTileTest, LaidOutOnTheTileAndLeftAloneWhenTheBodyIsTooShort)
{
    CurrencyTile tile(sixQuotes(), CurrencyConfig::defaultConfig());
    // The tile keeps 18 points free on each side, so 466 is the narrowest width whose content
    // reaches the 430 needed to stand side by side.
    layOut(&tile, QSize(466, int(tile.fixedHeight()))); // content 430 wide
    EXPECT_FALSE(tile.heroView()->compact);
    // isVisibleTo asks whether the list would show if the tile did, so the answer does not depend
    // on the tile being on screen.
    EXPECT_TRUE(tile.listView()->isVisibleTo(&tile));
    const QRect hero = tile.heroView()->geometry();
    EXPECT_EQ(hero, QRect(18, 86, 186, 256));

    layOut(&tile, QSize(465, int(tile.fixedHeight())));
    EXPECT_TRUE(tile.heroView()->compact);
    const QRect compactHero = tile.heroView()->geometry();

    // When the body is too short to lay out, the views keep the geometry of the previous layout,
    // so the compact card must come back unchanged.
    layOut(&tile, QSize(465, 124)); // body 20 points tall
    EXPECT_EQ(tile.heroView()->geometry(), compactHero);

    // A tile that has never had enough room has no earlier geometry to keep, and its views stay
    // empty.
    CurrencyTile fresh(sixQuotes(), CurrencyConfig::defaultConfig());
    layOut(&fresh, QSize(465, 124));
    EXPECT_TRUE(fresh.heroView()->size().isEmpty());
    EXPECT_TRUE(fresh.listView()->size().isEmpty());
}

TEST_F(CurrencyTileTest, LongBaseNameStopsTenPointsBeforeThePicker)
{
    CurrencySnapshot s = sixQuotes();
    s.base = QStringLiteral("BRL"); // "Brazilian Real · 1 BRL equals"
    CurrencyTile tile(s, CurrencyConfig::defaultConfig());
    const auto parts = tile.layoutFor(QRectF(0, 0, 260, 298));
    // The picker is 112 wide and ends at the right edge of the content: 260 - 112 = 148. The name
    // must therefore stop at 138.
    EXPECT_EQ(parts.picker, QRectF(148, 2, 112, 26));
    EXPECT_DOUBLE_EQ(parts.name.right(), parts.picker.left() - 10);
    // In 150 points the same picker would start at 38 and the name's limit would be 28, which
    // leaves the name no room. Its width is then exactly zero, not negative.
    const auto narrow = tile.layoutFor(QRectF(0, 0, 150, 298));
    EXPECT_EQ(narrow.name.width(), 0);
}

TEST_F(CurrencyTileTest, ClickingARowMakesItTheSpotlight)
{
    CurrencyTile tile(sixQuotes(), CurrencyConfig::defaultConfig());
    std::vector<QString> reported;
    tile.onSpotlightChange = [&](const QString& code) { reported.push_back(code); };
    layOut(&tile, QSize(360, int(tile.fixedHeight())));
    CurrencySpotlightListView* list = tile.listView();
    ASSERT_EQ(codes(list->quotes), (std::vector<QString>{"GBP", "JPY", "CNY", "BRL", "CAD"}));

    // Row 1 of five is JPY. A click swaps one currency for another, so the list still has five
    // rows and rectangles computed from that count stay valid after it.
    const QRectF jpy = CurrencySpotlightListView::rowRect(1, 5, list->size());
    click(list, jpy.center());
    EXPECT_EQ(reported, std::vector<QString>{"JPY"});
    EXPECT_EQ(tile.spotlightCode(), QStringLiteral("JPY"));
    EXPECT_EQ(tile.heroView()->quote->code, QStringLiteral("JPY"));
    // EUR returns at its place in the snapshot; JPY leaves the list.
    EXPECT_EQ(codes(list->quotes), (std::vector<QString>{"EUR", "GBP", "CNY", "BRL", "CAD"}));
    EXPECT_TRUE(tile.accessibleName().contains(QStringLiteral("equals 160.88 JPY")));

    // The gap between two rows picks nothing.
    const QRectF first = CurrencySpotlightListView::rowRect(0, 5, list->size());
    // Rows of a five-row list are 6 points apart, so 3 points below the first one is the middle of
    // the gap.
    click(list, QPointF(first.center().x(), first.bottom() + 3));
    EXPECT_EQ(reported.size(), 1u);

    // Without a callback the tile still follows the click.
    tile.onSpotlightChange = {};
    // Row 0 now holds EUR, which came back to the front of the list after the JPY click.
    click(list, first.center());
    EXPECT_EQ(tile.spotlightCode(), QStringLiteral("EUR"));
}

TEST_F(CurrencyTileTest, PickingAPeriodRedrawsAndReportsOnce)
{
    CurrencyTile tile(sixQuotes(), CurrencyConfig::defaultConfig());
    std::vector<CurrencyPeriod> reported;
    tile.onPeriodChange = [&](CurrencyPeriod period) { reported.push_back(period); };
    layOut(&tile, QSize(360, int(tile.fixedHeight())));
    CurrencyPeriodPicker* picker = tile.periodPicker();
    // The segments run from short to long: 0 is the day and 2 the month. The default config starts
    // on the week, so this click is a real change.
    const QPointF month = CurrencyPeriodPicker::segmentRect(2, picker->size()).center();

    click(picker, month);
    EXPECT_EQ(reported, std::vector<CurrencyPeriod>{CurrencyPeriod::month});
    EXPECT_EQ(tile.trailingText(), QStringLiteral("1M · ECB"));
    EXPECT_EQ(tile.heroView()->period, CurrencyPeriod::month);
    EXPECT_EQ(tile.listView()->period, CurrencyPeriod::month);
    EXPECT_TRUE(tile.accessibleName().contains(QStringLiteral(", 1M change.")));

    // Clicking the segment already chosen must not report again; otherwise a listener would handle
    // a change that did not happen.
    click(picker, month);
    EXPECT_EQ(reported.size(), 1u);

    // A press dragged off its segment picks nothing.
    press(picker, CurrencyPeriodPicker::segmentRect(0, picker->size()).center());
    // The press began on the day segment. If pressing alone picked a period, the tile would now
    // show the day.
    release(picker, month);
    EXPECT_EQ(tile.period(), CurrencyPeriod::month);

    tile.onPeriodChange = {};
    click(picker, CurrencyPeriodPicker::segmentRect(0, picker->size()).center());
    EXPECT_EQ(tile.period(), CurrencyPeriod::day);
    EXPECT_EQ(tile.trailingText(), QStringLiteral("1D · ECB"));
}

TEST_F(CurrencyTileTest, HeroShrinksAWideRateButNotBelowEighteenPoints)
{
    CurrencyHeroView hero;
    hero.quote = quote("JPY", 150, 1234567.89);
    const auto parts = hero.layout(QSizeF(304, 256));
    ASSERT_TRUE(parts);
    // The card leaves 30 points of its width unused by the rate.
    const qreal room = 304 - 30;
    const qreal natural =
        QFontMetricsF(Typography::display(56, QFont::Bold)).horizontalAdvance(parts->rate);
    // Guards the next check: unless the text at 56 points is wider than the room, no shrinking
    // takes place and the proportional size would be the wrong thing to expect.
    ASSERT_GT(natural, room);
    EXPECT_NEAR(Fonts::layoutSize(parts->rateFont), room * 56 / natural, 0.01);

    // Only 30 points of room remain here, so the proportional size would fall below the floor and
    // 18 applies.
    const auto tiny = hero.layout(QSizeF(60, 256));
    EXPECT_NEAR(Fonts::layoutSize(tiny->rateFont), 18, 0.01);

    // A card too narrow or too low yields no layout at all, as does one without a quote, so
    // callers must test the result before using it.
    EXPECT_FALSE(hero.layout(QSizeF(20, 256)));
    EXPECT_FALSE(hero.layout(QSizeF(256, 20)));
    hero.quote.reset();
    EXPECT_FALSE(hero.layout(QSizeF(304, 256)));
}

TEST_F(CurrencyTileTest, CompactHeroHasNoCaptionAndItsPillSitsAboveTheBottom)
{
    CurrencyHeroView hero;
    hero.quote = quote("EUR", 0.91, 0.9342);
    hero.compact = true;
    const auto parts = hero.layout(QSizeF(324, 112));
    ASSERT_TRUE(parts);
    EXPECT_FALSE(parts->captionRect);
    // The pill spans 81 to 101 in a card 112 high, which leaves 11 points beneath it.
    EXPECT_EQ(parts->pillRect.top(), 112 - 31);
    EXPECT_EQ(parts->pillRect.height(), 20);
    EXPECT_DOUBLE_EQ(parts->sparkRect.width(), 0.3 * 324);

    hero.compact = false;
    const auto regular = hero.layout(QSizeF(324, 256));
    ASSERT_TRUE(regular->captionRect);
    // No tile feeds this hero, so the USD in the caption and the week in the pill come from the
    // view's own defaults.
    EXPECT_EQ(regular->caption, QStringLiteral("1 USD ="));
    EXPECT_TRUE(regular->pill.endsWith(QStringLiteral(" this week")));
}

TEST_F(CurrencyTileTest, ChangeColoursFollowSizeAndSign)
{
    // Takes a percentage and fills both fields: 0.5 becomes the fraction 0.005 and the percentage
    // 0.5.
    const auto change = [](double percent) { return CurrencyChange{percent / 100, percent}; };
    // The pill and list columns differ only without a change, where each gets the fallback colour
    // it passed in. A change too small to show in two decimals is secondary in both, whatever the
    // fallback. The sparkline ignores size and follows the sign, with zero counted as up.
    const struct {
        std::optional<CurrencyChange> change;
        QColor pill, list, spark;
    } cases[] = {
        {std::nullopt, Palette::textSecondary(), Palette::textTertiary(), Palette::textTertiary()},
        {change(0.5), Palette::up(), Palette::up(), Palette::up()},
        {change(-0.5), Palette::down(), Palette::down(), Palette::down()},
        {change(0.00005), Palette::textSecondary(), Palette::textSecondary(), Palette::up()},
        {change(-0.00005), Palette::textSecondary(), Palette::textSecondary(), Palette::down()},
        {change(0), Palette::textSecondary(), Palette::textSecondary(), Palette::up()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(currencyChangeColor(c.change, Palette::textSecondary()), c.pill);
        EXPECT_EQ(currencyChangeColor(c.change, Palette::textTertiary()), c.list);
        EXPECT_EQ(currencySparklineColor(c.change), c.spark);
    }
    EXPECT_EQ(CurrencyFormat::percent(0.00005), QStringLiteral("+0.00%"));

    // A single point has no baseline: "No change data" in the hero, an em dash in a row.
    CurrencyHeroView hero;
    hero.quote = quote("EUR", 0.93, 0.93, 1);
    EXPECT_EQ(hero.layout(QSizeF(300, 256))->pill, QStringLiteral("No change data"));
    const auto row = CurrencySpotlightListView::rowLayout(*hero.quote, QRectF(0, 0, 300, 40),
                                                          CurrencyPeriod::week);
    EXPECT_EQ(row.change, QStringLiteral("—"));
    EXPECT_EQ(row.changeColor, Palette::textTertiary());
}

TEST_F(CurrencyTileTest, SparklinePointsAndFlatSeries)
{
    const QDateTime day(QDate(2024, 6, 1), QTime(0, 0), QTimeZone::utc());
    const QRectF r(0, 0, 100, 40); // plot area (1, 2, 98, 36)

    const auto rising = currencySparklinePoints({{day, 1.0}, {day.addDays(1), 2.0}}, r);
    ASSERT_EQ(rising.size(), 2u);
    // The lowest rate sits on the bottom edge of the plot area, y = 38, and the highest on its top
    // edge, y = 2; time runs from x = 1 to 99.
    EXPECT_EQ(rising[0], QPointF(1, 38));
    EXPECT_EQ(rising[1], QPointF(99, 2));

    // Equal rates lie on the bottom of the plot area; one point sits in the middle.
    const auto flat = currencySparklinePoints({{day, 5.0}, {day.addDays(1), 5.0}}, r);
    EXPECT_EQ(flat[0].y(), 38);
    EXPECT_EQ(flat[1].y(), 38);
    const auto single = currencySparklinePoints({{day, 5.0}}, r);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0], QPointF(50, 38));

    // A move far below a thousandth of the level is drawn against that thousandth.
    const auto nearlyFlat = currencySparklinePoints({{day, 100.0}, {day.addDays(1), 100.01}}, r);
    // The spread of 0.01 is divided by 0.10001, a thousandth of the highest rate, instead of by
    // itself. The line climbs about 3.6 of the 36 points, to y = 34.4, so noise does not look like
    // a steep rise.
    EXPECT_NEAR(nearlyFlat[1].y(), 38 - 0.01 / (0.001 * 100.01) * 36, 1e-9);

    // The insets take 2 points from the width and 4 from the height, so neither rectangle leaves
    // any plot area.
    EXPECT_TRUE(currencySparklinePoints({{day, 1.0}, {day, 2.0}}, QRectF(0, 0, 2, 40)).empty());
    EXPECT_TRUE(currencySparklinePoints({{day, 1.0}, {day, 2.0}}, QRectF(0, 0, 40, 2)).empty());
    EXPECT_TRUE(currencySparklinePoints({}, r).empty());

    // A flat series is drawn in the tertiary text colour whatever colour it was given.
    QImage image(100, 40, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels; the white fill makes the colour checks below
    // meaningful.
    image.fill(Qt::white);
    {
        // The block ends the painter before the pixels are read.
        QPainter painter(&image);
        drawCurrencySparkline(painter, {{day, 5.0}, {day.addDays(1), 5.0}}, r, Qt::red);
    }
    const QColor line = image.pixelColor(50, 38);
    EXPECT_LT(line.red() - line.blue(), 30) << "the line is not red";
    // Well above the line the image must stay untouched.
    EXPECT_EQ(image.pixelColor(50, 10), QColor(Qt::white));
}

TEST_F(CurrencyTileTest, ListRowsShareTheHeight)
{
    // The gap between rows halves from the eighth row on. Seven rows in 256 points lose six gaps
    // of 6, which leaves 220 to divide.
    EXPECT_EQ(CurrencySpotlightListView::spacing(7), 6);
    EXPECT_EQ(CurrencySpotlightListView::spacing(8), 3);
    EXPECT_EQ(CurrencySpotlightListView::rowRect(2, 7, QSizeF(300, 256)),
              QRectF(0, 2 * (220.0 / 7 + 6), 300, 220.0 / 7));
    // Seven gaps of 3 already exceed the 20 points available, so the height would be negative
    // without its floor of 1.
    EXPECT_EQ(CurrencySpotlightListView::rowHeight(8, 20), 1);

    const QSizeF size(300, 100); // two rows of 47 points
    EXPECT_EQ(CurrencySpotlightListView::index(QPointF(10, 10), 2, size), 0);
    // The rows cover 0 to 47 and 53 to 100, so 50 falls in the gap.
    EXPECT_EQ(CurrencySpotlightListView::index(QPointF(10, 50), 2, size), std::nullopt);
    EXPECT_EQ(CurrencySpotlightListView::index(QPointF(10, 60), 2, size), 1);
    EXPECT_EQ(CurrencySpotlightListView::index(QPointF(10, 120), 2, size), std::nullopt);
    EXPECT_EQ(CurrencySpotlightListView::index(QPointF(10, 10), 0, size), std::nullopt);

    const CurrencyQuote eur = quote("EUR", 0.91, 0.9342);
    const auto layout = [&](qreal w, qreal h) {
        return CurrencySpotlightListView::rowLayout(eur, QRectF(0, 0, w, h), CurrencyPeriod::week);
    };
    EXPECT_TRUE(layout(300, 34).tall);
    EXPECT_FALSE(layout(300, 33.9).tall);
    // Only a tall row has room for the name on a line of its own; below 34 points it is dropped
    // even when the row is wide.
    EXPECT_FALSE(layout(300, 30).nameRect);
    EXPECT_EQ(layout(299, 40).sparkRect.width(), 44);
    EXPECT_EQ(layout(300, 40).sparkRect.width(), 54);
    EXPECT_TRUE(layout(300, 40).nameRect);
    EXPECT_FALSE(layout(150, 40).nameRect); // no more than 24 points left for "Euro"
}

TEST_F(CurrencyTileTest, HoverFollowsThePointerAcrossTheGap)
{
    CurrencySpotlightListView list;
    list.quotes = sixQuotes().quotes;
    list.resize(300, 200);
    list.show();
    QApplication::setActiveWindow(&list);
    // The hover checks need an active window, and a platform that cannot provide one skips them
    // instead of failing.
    if (!list.isActiveWindow())
        GTEST_SKIP() << "the platform does not activate windows";
    const QRectF first = CurrencySpotlightListView::rowRect(0, 6, list.size());
    moveMouse(&list, first.center());
    EXPECT_EQ(list.hoveredIndex, 0);
    moveMouse(&list, QPointF(first.center().x(), first.bottom() + 3));
    // Leaving a row clears the highlight at once; it does not linger until the next row is
    // reached.
    EXPECT_EQ(list.hoveredIndex, std::nullopt);
    moveMouse(&list, CurrencySpotlightListView::rowRect(1, 6, list.size()).center());
    EXPECT_EQ(list.hoveredIndex, 1);
}

namespace {

void checkHero(const CurrencyHeroView& hero, const QString& context)
{
    // Lays the card out at its actual size. A failed assertion returns from this helper only, so
    // the calling test goes on to its next check.
    const auto parts = hero.layout(hero.size());
    ASSERT_TRUE(parts) << context.toStdString();
    // Text is measured by the ink it leaves, not by its layout box, because boxes may touch or
    // overlap where the glyphs do not.
    std::vector<Part> inside{
        {"flag", parts->flagRect},
        {"code", inkRect(parts->codeFont, parts->code, parts->codeRect)},
        {"rate", inkRect(parts->rateFont, parts->rate, parts->rateRect)},
        {"pill", parts->pillRect},
        {"spark", parts->sparkRect},
    };
    if (parts->captionRect)
        inside.push_back(
            {"caption", inkRect(parts->captionFont, parts->caption, *parts->captionRect)});
    if (parts->nameRect) {
        // A name too long for its box is drawn shortened, so the shortened text is what has to be
        // measured.
        const QString shown =
            QFontMetricsF(parts->nameFont)
                .elidedText(parts->name, Qt::ElideRight, parts->nameRect->width());
        inside.push_back({"name", inkRect(parts->nameFont, shown, *parts->nameRect)});
    }
    expectInsideAndDisjoint(inside, parts->card, Slack::pointEveryPart,
                            context + QStringLiteral(" hero"));
}

void checkRows(const CurrencySpotlightListView& list, const QString& context)
{
    const int n = int(list.quotes.size());
    for (int i = 0; i < n; ++i) {
        // Rows are checked one at a time against their own card, using the same geometry functions
        // that the click tests rely on.
        const QRectF r = CurrencySpotlightListView::rowRect(i, n, list.size());
        const auto row =
            CurrencySpotlightListView::rowLayout(list.quotes[std::size_t(i)], r, list.period);
        std::vector<Part> parts{
            {"flag", row.flagRect},
            {"code", inkRect(row.codeFont, row.code, row.codeRect)},
            {"rate", inkRect(row.rateFont, row.rate, row.rateRect)},
            {"change", inkRect(row.changeFont, row.change, row.changeRect)},
            {"spark", row.sparkRect},
        };
        if (row.nameRect) {
            const QString shown = QFontMetricsF(row.nameFont)
                                      .elidedText(row.name, Qt::ElideRight, row.nameRect->width());
            parts.push_back({"name", inkRect(row.nameFont, shown, *row.nameRect)});
        }
        expectInsideAndDisjoint(parts, row.card, Slack::pointEveryPart,
                                context + QStringLiteral(" row ") + row.code);
    }
}

} // namespace

TEST_F(CurrencyTileTest, PngsInLightAndDarkWithNothingClippedOrOverlapping)
{
    for (const int width : {360, 520}) {
        const QString name = QStringLiteral("currency-") + QString::number(width);
        writePngs(
            name, width,
            [] {
                return std::make_unique<CurrencyTile>(sixQuotes(), CurrencyConfig::defaultConfig());
            },
            [width](TileView& view, const QString& context) {
                // The cast holds because the factory above makes nothing but currency tiles.
                auto& tile = static_cast<CurrencyTile&>(view);
                // The two widths fall on either side of the 466-point switch, so both arrangements
                // are rendered.
                EXPECT_EQ(tile.heroView()->compact, width < 466) << context.toStdString();
                const QRectF content = tile.contentRect();
                const auto& flag = tile.baseFlagLabel();
                const auto& code = tile.baseCodeLabel();
                const auto& base = tile.baseNameLabel();
                // These frames are in the tile's coordinates. The two helpers below work in the
                // coordinates of the card and of the list, which is why the parts are not all
                // compared in one call.
                expectInsideAndDisjoint({{"flag", flag.frame},
                                         {"code", inkRect(code.font, code.text, code.frame)},
                                         {"name", inkRect(base.font, base.shownText(), base.frame)},
                                         {"picker", tile.periodPicker()->geometry()},
                                         {"hero", tile.heroView()->geometry()},
                                         {"list", tile.listView()->geometry()}},
                                        content, Slack::pointEveryPart, context);
                checkHero(*tile.heroView(), context);
                checkRows(*tile.listView(), context);
            });
    }
    writePngs(QStringLiteral("currency-single"), 360, [] {
        return std::make_unique<CurrencyTile>(snapshot({quote("EUR", 0.91, 0.9342)}),
                                              CurrencyConfig::defaultConfig());
    });
}

// The next day's reading of a rate: the oldest day of the history gives way to it.
CurrencyQuote nextDay(CurrencyQuote q, double rate)
{
    // Dropping one day and adding one keeps the length of the history. At least two points are
    // needed, as the new date is counted from the last one left.
    q.points.erase(q.points.begin());
    q.points.push_back({q.points.back().date.addDays(1), rate});
    // The current rate must move with the newest point, or the figure and the sparkline would
    // disagree.
    q.rate = rate;
    return q;
}

// New rates of the same currencies show on the tile as it stands: the same rates fetched again
// paint nothing, a new rate of the spotlight only the card's figures and sparkline, of one
// row only that row's; the tile then looks and reads as one built from the rates, at every
// board width (side by side and stacked) and text size. Other currencies or settings are a
// tile of their own.
TEST_F(CurrencyTileTest, NewRatesRepaintOnlyWhatChanged)
{
    const auto nothing = nowhere<CurrencyTile>;
    const auto hero = [](const CurrencyTile& t) { return QRegion(t.heroView()->geometry()); };
    const auto heroRate = [](const CurrencyTile& t) {
        const auto parts = t.heroView()->layout(t.heroView()->size());
        // The layout is relative to the card, so it is moved by the card's position to match the
        // tile. Rounding outwards keeps partly covered pixels inside the region.
        return QRegion(parts->rateRect.translated(t.heroView()->pos()).toAlignedRect());
    };
    const auto row = [](int index) {
        return [index](const CurrencyTile& t) {
            // The index is captured by value because this function is called after the one that
            // made it has returned. The row count is read from the tile passed in.
            const CurrencySpotlightListView* list = t.listView();
            const QRectF r =
                CurrencySpotlightListView::rowRect(index, int(list->quotes.size()), list->size());
            return QRegion(r.translated(list->pos()).toAlignedRect());
        };
    };
    const auto rowRate = [](int index) {
        return [index](const CurrencyTile& t) {
            const CurrencySpotlightListView* list = t.listView();
            const QRectF r =
                CurrencySpotlightListView::rowRect(index, int(list->quotes.size()), list->size());
            const auto parts = CurrencySpotlightListView::rowLayout(
                list->quotes[std::size_t(index)], r, list->period);
            return QRegion(parts.rateRect.translated(list->pos()).toAlignedRect());
        };
    };
    // Each case gives the change, the region that may be repainted and the smaller one that must
    // be. Quote 2 pairs with row 1 because the spotlight, quote 0, is not in the list.
    const RepaintCase<CurrencyTile, CurrencySnapshot> cases[] = {
        {"the same rates, fetched again",
         [](CurrencySnapshot& s) { s.updated = s.updated.addSecs(1800); }, nothing, nothing},
        {"a new day for the spotlight",
         [](CurrencySnapshot& s) { s.quotes[0] = nextDay(s.quotes[0], 0.9288); }, hero, heroRate},
        {"a new day for one row",
         [](CurrencySnapshot& s) { s.quotes[2] = nextDay(s.quotes[2], 161.47); }, row(1),
         rowRate(1)},
        {"a new day for every currency",
         [](CurrencySnapshot& s) {
             // In the order of the snapshot, one rate for each of its six quotes, since the loop
             // indexes both.
             const double rates[] = {0.9288, 0.7903, 161.47, 7.2702, 5.6120, 1.3710};
             for (std::size_t i = 0; i < s.quotes.size(); ++i)
                 s.quotes[i] = nextDay(s.quotes[i], rates[i]);
         },
         [hero](const CurrencyTile& t) { return hero(t) + QRegion(t.listView()->geometry()); },
         [heroRate, rowRate](const CurrencyTile& t) { return heroRate(t) + rowRate(4)(t); }},
    };
    const CurrencyConfig config = CurrencyConfig::defaultConfig();
    ASSERT_NO_FATAL_FAILURE(eachCaseAtEveryOffset(cases, [&](const auto& c, int width) {
        // Starts from fresh quotes on each call, so changes from one case or width do not add up
        // in the next.
        CurrencySnapshot next = sixQuotes();
        c.change(next);
        ASSERT_NO_FATAL_FAILURE(expectUpdateRepaintsChanges<CurrencyTile>(
            {.shown = [&] { return new CurrencyTile(sixQuotes(), config); },
             .show = [&](CurrencyTile& tile) { return tile.showSnapshot(next, config); },
             .built = [&] { return new CurrencyTile(next, config); },
             .allowed = c.allowed,
             .needed = c.needed,
             .alike =
                 [](CurrencyTile& tile, CurrencyTile& built) {
                     // Pixels cannot reveal a stale spoken description, so the text is compared
                     // separately.
                     EXPECT_EQ(tile.accessibleName(), built.accessibleName());
                 }},
            width));
    }));

    const struct {
        const char* name;
        std::function<void(CurrencySnapshot&, CurrencyConfig&)> change;
    } others[] = {
        {"a currency fewer", [](CurrencySnapshot& s, CurrencyConfig&) { s.quotes.pop_back(); }},
        {"currencies in another order",
         [](CurrencySnapshot& s, CurrencyConfig&) { std::swap(s.quotes[1], s.quotes[2]); }},
        {"another base",
         [](CurrencySnapshot& s, CurrencyConfig&) { s.base = QStringLiteral("EUR"); }},
        {"another period",
         [](CurrencySnapshot&, CurrencyConfig& c) { c.period = CurrencyPeriod::month; }},
        {"another spotlight",
         [](CurrencySnapshot&, CurrencyConfig& c) { c.spotlight = QStringLiteral("GBP"); }},
    };
    // Each change starts from its own copies and its own tile. A result of false means the tile
    // declined the update; even a mere swap of GBP and JPY counts, because the rows follow the
    // order of the snapshot.
    for (const auto& other : others) {
        CurrencySnapshot next = sixQuotes();
        CurrencyConfig changed = config;
        other.change(next, changed);
        CurrencyTile tile(sixQuotes(), config);
        EXPECT_FALSE(tile.showSnapshot(next, changed)) << other.name;
    }
}
