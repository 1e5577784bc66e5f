/*
 * Checks the crypto tile from its number formats up to its painted pixels, using a fixed snapshot
 * and a series of candles that starts at a fixed time. The format and layout tests call plain
 * functions with chosen numbers, while the others build a tile from a snapshot and a
 * configuration, then read its labels, click its range buttons or watchlist rows, or render it in
 * a host. The longest test gives an existing tile a second snapshot and compares it with a tile
 * newly built from that snapshot, including which areas were painted. Locale, look and time zone
 * are shared by the whole process, so a test that changes one for a moment puts it back or holds
 * it in a scoped object.
 */
#include "TileTesting.h"

#include "look/TileMetrics.h"
#include "tiles/CryptoChartView.h"
#include "tiles/CryptoFormat.h"
#include "tiles/CryptoTile.h"
#include "tiles/CryptoWatchlistView.h"
#include "tiles/TileClock.h"

#include <QAccessible>
#include <QLocale>

#include <cmath>

using namespace TileTesting;

namespace {

// The start of every series here. At 9:05 UTC it is 14:35 in Kolkata, which the test of the
// chart's time labels relies on.
const QDateTime start = QDateTime(QDate(2026, 3, 14), QTime(9, 5), Qt::UTC);

std::vector<CryptoCandle> candles(int count, double base = 64000)
{
    return cryptoCandles(count, base, start);
}

// Fixed figures for the tests of texts. They are not derived from the candles, so a label that
// read the series instead of the snapshot's own fields would show. The watchlist rows cover one
// case each: rising, falling, unchanged, without a percentage, and without a price.
CryptoSnapshot snapshot()
{
    CryptoSnapshot s;
    s.symbol = QStringLiteral("BTC");
    s.pair = QStringLiteral("BTC / USD");
    s.price = 64123.4;
    s.open = 63500;
    s.high = 64420.55;
    s.low = 63210.1;
    s.change = 623.4;
    s.percent = 0.98;
    s.volume = 15300000;
    s.candles = candles(60);
    s.watchlist = std::vector<CryptoWatchQuote>{
        {QStringLiteral("BTC"), QStringLiteral("Bitcoin"), 64123.4, 1.2},
        {QStringLiteral("ETH"), QStringLiteral("Ethereum"), 3120.55, -3.456},
        {QStringLiteral("SOL"), QStringLiteral("Solana"), 142.1, 0},
        {QStringLiteral("XRP"), QStringLiteral("XRP"), 0.5123, std::nullopt},
        {QStringLiteral("DOGE"), QStringLiteral("Dogecoin"), 0, 4.5}};
    s.range = CryptoRange::twelveHours;
    s.interval = CryptoInterval::fiveMinutes;
    s.updated = start.addSecs(3600 * 5);
    return s;
}

// A snapshot as the service makes it from its candles: the last close is the price, the range
// runs from the first open, the figures span all candles, and the coin's own watchlist row shows
// the candles' price.
CryptoSnapshot trading(std::vector<CryptoCandle> series)
{
    CryptoSnapshot s = snapshot();
    s.candles = std::move(series);
    s.price = s.candles.back().close;
    s.open = s.candles.front().open;
    // High and low start from a real candle. Starting from zero would pin the low at zero for
    // good.
    s.high = s.candles.front().high;
    s.low = s.candles.front().low;
    s.volume = 0;
    for (const CryptoCandle& candle : s.candles) {
        s.high = std::max(s.high, candle.high);
        s.low = std::min(s.low, candle.low);
        s.volume += candle.volume;
    }
    s.change = s.price - s.open;
    s.percent = s.change / s.open * 100;
    (*s.watchlist)[0].price = s.price;
    return s;
}

// The same after a trade in the running (last) candle at a price.
CryptoSnapshot traded(CryptoSnapshot s, double price, double volume)
{
    CryptoCandle& last = s.candles.back();
    last.close = price;
    // The wick only ever grows within a candle: a price inside the present range leaves high and
    // low as they are.
    last.high = std::max(last.high, price);
    last.low = std::min(last.low, price);
    last.volume += volume;
    return trading(s.candles);
}

class CryptoTileTest : public ::testing::Test {
protected:
    // A light look without a text offset for each test. Tests that need others put a second Look
    // on top for a shorter time.
    Look look{false, 0};
};

TEST(CryptoFormatTest, PricesAndVolumesReadTheSameInEveryLocale)
{
    // German swaps the roles of comma and point, so a format that followed the default locale
    // would fail every row with a decimal.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
        double value;
        const char* text;
    };
    // The number of decimals follows the size of the value: two from 1 upwards, four for 0.01 and
    // 0.5, six for 0.0025 and below. The sign does not count, so -512.5 gets two, and it stands
    // after the dollar sign.
    for (const Case& c :
         {Case{64123.4, "$64,123.40"}, Case{0.5, "$0.5000"}, Case{0.000123, "$0.000123"},
          Case{0.25, "$0.2500"}, Case{0.0025, "$0.002500"}, Case{1, "$1.00"}, Case{0.01, "$0.0100"},
          Case{-512.5, "$-512.50"}, Case{1234567.891, "$1,234,567.89"}, Case{std::nan(""), "$NaN"}})
        EXPECT_EQ(CryptoFormat::price(c.value, true), QString::fromUtf8(c.text)) << c.value;
    EXPECT_EQ(CryptoFormat::price(64123.4, false), QStringLiteral("64,123.40"));
    // Two decimals throughout, with the letter chosen by size: 999.5 is still written out, while
    // 1500 becomes 1.50K.
    for (const Case& c : {Case{1234567, "1.23M"}, Case{999.5, "999.50"}, Case{2500000000, "2.50B"},
                          Case{15300000, "15.30M"}, Case{1500, "1.50K"}, Case{-2000000, "-2.00M"}})
        EXPECT_EQ(CryptoFormat::compact(c.value), QString::fromLatin1(c.text)) << c.value;
    // The default locale outlives this test, so it is put back for those that follow.
    QLocale::setDefault(QLocale::c());

    // Indexed by the enum's number, so a range put in the middle of the enum needs its title at
    // the same place here. The intervals below work the same way.
    const char* ranges[] = {"1H", "12H", "1D", "1W", "1M", "1Y"};
    for (CryptoRange range : json::allCases<CryptoRange>())
        EXPECT_EQ(CryptoFormat::shortTitle(range), QLatin1String(ranges[int(range)]));
    const char* intervals[] = {"1m", "5m", "15m", "1h", "4h", "1d", "1w"};
    for (CryptoInterval interval : json::allCases<CryptoInterval>())
        EXPECT_EQ(CryptoFormat::shortTitle(interval), QLatin1String(intervals[int(interval)]));
}

TEST_F(CryptoTileTest, HeaderNamesTheCoinAndAPickShowsTheRangesInterval)
{
    std::vector<CryptoRange> picked;
    CryptoTile tile(snapshot(), CryptoConfig::defaultConfig(),
                    [&](CryptoRange range) { picked.push_back(range); });
    EXPECT_EQ(tile.title(), QStringLiteral("Crypto · BTC"));
    EXPECT_EQ(tile.trailingText(), QStringLiteral("12H · 5m · Kraken"));
    EXPECT_EQ(tile.fixedHeight(), TileMetrics::height(WidgetKind::crypto));

    CryptoRangePicker* picker = tile.rangePicker();
    ASSERT_EQ(picker->buttons().size(), 6u);
    EXPECT_EQ(picker->selected(), CryptoRange::twelveHours);
    EXPECT_EQ(picker->accessibleName(), QStringLiteral("Crypto timeframe"));
    // Button 3 is the week. The header changes at once, without a new snapshot, and takes the
    // interval that belongs to the range, 1h in place of 5m.
    picker->buttons()[3]->click();
    EXPECT_EQ(tile.trailingText(), QStringLiteral("1W · 1h · Kraken"));
    EXPECT_EQ(picked, std::vector<CryptoRange>{CryptoRange::week});
    // Picking the range that is already selected must not ask for it again.
    picker->buttons()[3]->click();
    EXPECT_EQ(picked.size(), 1u);

    // The remaining ranges: 12H was shown at the start and 1W has just been picked.
    const std::pair<int, const char*> expected[] = {{0, "1H · 1m · Kraken"},
                                                    {2, "1D · 15m · Kraken"},
                                                    {4, "1M · 4h · Kraken"},
                                                    {5, "1Y · 1d · Kraken"}};
    for (const auto& [index, text] : expected) {
        picker->buttons()[std::size_t(index)]->click();
        EXPECT_EQ(tile.trailingText(), QString::fromUtf8(text));
    }
}

TEST_F(CryptoTileTest, TextsFollowTheSnapshotAndThePickerTheSettings)
{
    // Snapshot and settings disagree on purpose, a day against a week, to show which part follows
    // which: the picker takes the settings, and the texts about the change take the snapshot.
    CryptoSnapshot s = snapshot();
    s.range = CryptoRange::day;
    s.percent = -1.234;
    s.change = -512.5;
    s.price = 0.25;
    CryptoConfig config = CryptoConfig::defaultConfig();
    config.range = CryptoRange::week;
    CryptoTile tile(s, config);
    EXPECT_EQ(tile.rangePicker()->selected(), CryptoRange::week);
    EXPECT_EQ(tile.priceLabel().text, QStringLiteral("$0.2500"));
    EXPECT_EQ(tile.openLabel().plainText(), QStringLiteral("OPEN  $63,500.00"));
    // The sign here is a true minus in front of the dollar sign, unlike CryptoFormat::price, which
    // writes $-512.50. Compare the characters with care when changing either.
    EXPECT_EQ(tile.changeLabel().plainText(), QStringLiteral("1D VS OPEN  −1.23%   −$512.50"));
    EXPECT_EQ(tile.changeLabel().runs[1].color.token(), PaletteToken::down);
    EXPECT_EQ(tile.changeToolTip(), QStringLiteral("Change since the 1D open of $63,500.00"));
    const char* figures[][2] = {{"OPEN", "$63,500.00"},
                                {"HIGH", "$64,420.55"},
                                {"LOW", "$63,210.10"},
                                {"VOL", "15.30M BTC"}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(tile.stats()[i].caption.text, QLatin1String(figures[i][0]));
        EXPECT_EQ(tile.stats()[i].value.text, QLatin1String(figures[i][1]));
    }

    // No change counts as rising.
    s.change = 0;
    s.percent = 0;
    CryptoTile flat(s, config);
    // The zero change has six decimals because the price format treats it as a value below 0.01.
    EXPECT_EQ(flat.changeLabel().plainText(), QStringLiteral("1D VS OPEN  +0.00%   +$0.000000"));
    EXPECT_EQ(flat.changeLabel().runs[1].color.token(), PaletteToken::up);

    // Built without callbacks (the gallery's previews), a pick still shows in the header.
    flat.rangePicker()->buttons()[0]->click();
    EXPECT_EQ(flat.trailingText(), QStringLiteral("1H · 1m · Kraken"));
}

TEST_F(CryptoTileTest, LayoutSharesTheWidthWithTheWatchlistFrom760Points)
{
    // Text heights given as plain numbers, so that the layout does not depend on the fonts of the
    // machine.
    CryptoTile::Measures m;
    m.pillWidth = 300;
    m.price = 43;
    m.open = 17;
    m.change = 17;
    m.statValue = 15;
    m.statCaption = 11;
    struct Case {
        qreal width;
        qreal watchlist; // 0: hidden
        qreal main;
    };
    // Beside a watchlist the main column gets what is left after a gap of 22: 1000 - 320 - 22 =
    // 658. One point below 760 the list is gone and the column takes the whole width, but never
    // less than 200, even when the tile offers only 150.
    for (const Case& c : {Case{1000, 320, 658}, Case{1400, 400, 978}, Case{760, 320, 418},
                          Case{759, 0, 759}, Case{150, 0, 200}}) {
        const auto g = CryptoTile::layout(QRectF(18, 44, c.width, 412), m);
        EXPECT_EQ(g.mainColumn.width(), c.main) << c.width;
        if (c.watchlist > 0) {
            ASSERT_TRUE(g.watchlist) << c.width;
            // The list ends at the right edge of the content and reaches 4 points beyond it above
            // and below: 44 - 4 = 40, and 412 + 8 = 420.
            EXPECT_EQ(*g.watchlist, QRectF(18 + c.width - c.watchlist, 40, c.watchlist, 420));
        } else {
            EXPECT_FALSE(g.watchlist) << c.width;
        }
    }

    // The second threshold, for the column itself. Below 430 the price has the full width; from
    // 430 on it keeps 62 percent, 430 * 0.62 = 266.6, and the change is set against the right
    // edge.
    const auto narrow = CryptoTile::layout(QRectF(0, 0, 429, 412), m);
    EXPECT_EQ(narrow.price.width(), 429);
    EXPECT_FALSE(narrow.changeRightAligned);
    const auto wide = CryptoTile::layout(QRectF(0, 0, 430, 412), m);
    EXPECT_NEAR(wide.price.width(), 266.6, 1e-9);
    EXPECT_TRUE(wide.changeRightAligned);
    // The pill is 36 high, then come a gap of 8, the price of 43 and a gap of 2, so the opening
    // price starts at 89.
    EXPECT_EQ(wide.open, QRectF(0, 36 + 8 + 43 + 2, 430, 17));
    // The picker is 240 wide and centred, (430 - 240) / 2 = 95, and stands on the bottom edge.
    EXPECT_EQ(wide.picker, QRectF(95, 412 - 26, 240, 26));
    // The figures are placed upwards from the picker: 412 - 26 - 10 - 27 = 349, where 27 is a
    // value of 15, a gap of 1 and a caption of 11. The chart then fills what is left between the
    // change above and the figures below.
    const qreal figures = 412 - 26 - 10 - (11 + 15 + 1);
    EXPECT_EQ(wide.values[1], QRectF(430 * 0.25, figures, 430 * 0.25 - 8, 15));
    EXPECT_EQ(wide.captions[1].top(), figures + 16);
    EXPECT_EQ(wide.chart.top(), wide.change.bottom() + 12);
    EXPECT_EQ(wide.chart.bottom(), figures - 10);

    // A low tile keeps a 120-point chart even where it runs into the figures.
    const auto low = CryptoTile::layout(QRectF(0, 0, 430, 200), m);
    EXPECT_EQ(low.chart.height(), 120);
}

TEST_F(CryptoTileTest, WatchlistShowsOnlyInWideTiles)
{
    // The tile is 36 wider than its content, 18 on each side, so these two widths fall on either
    // side of the 760-point limit.
    for (const auto& [width, shown] : {std::pair{759 + 36, false}, std::pair{760 + 36, true}}) {
        TileHost host;
        CryptoTile& tile =
            *host.place(new CryptoTile(snapshot(), CryptoConfig::defaultConfig()), width);
        host.render();
        EXPECT_EQ(tile.watchlist()->isVisible(), shown) << width;
        // A hidden list also has to give up its area, so that it leaves nothing behind in the
        // layout.
        EXPECT_EQ(tile.watchlist()->geometry().isEmpty(), !shown) << width;
    }
}

TEST_F(CryptoTileTest, CoinPillAsksForItsTextsWithinLimits)
{
    // Short texts still get the least width of 300, and the long ones below are held at 380. The
    // height follows the font, with 16 points of padding, but does not go under 36.
    CryptoCoinPill plain(QStringLiteral("BTC"), QStringLiteral("Bitcoin"));
    EXPECT_EQ(plain.preferredWidth(), 300);
    EXPECT_EQ(plain.preferredHeight(), std::max(plain.pairLabel().naturalHeight() + 16, 36.0));
    CryptoCoinPill long_(QStringLiteral("WXYZABCDEFGH"),
                         QStringLiteral("A coin with an uncommonly long and winding name"));
    EXPECT_EQ(long_.preferredWidth(), 380);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&plain)->text(QAccessible::Name),
              QStringLiteral("BTC, Bitcoin"));

    CryptoTile::Measures m;
    m.pillWidth = 300;
    // The layout has the last word: the pill wishes for 300 but gets no more than the 250 there
    // are.
    EXPECT_EQ(CryptoTile::layout(QRectF(0, 0, 250, 412), m).pill.width(), 250);
}

TEST_F(CryptoTileTest, WithoutAWatchlistTheTilesOwnCoinIsListed)
{
    // With an empty list the tile makes up one row from its own symbol and price, so the watchlist
    // is never blank.
    CryptoSnapshot s = snapshot();
    s.watchlist = std::vector<CryptoWatchQuote>{};
    s.symbol = QStringLiteral("ZZZ");
    CryptoConfig config = CryptoConfig::defaultConfig();
    // Written in another case and as a pair. It has to be reduced to ZZZ before it is compared, or
    // no row would be selected.
    config.symbol = QStringLiteral("zzz/usd");
    CryptoTile tile(s, config);
    ASSERT_EQ(tile.watchlist()->rows().size(), 1u);
    const CryptoWatchRowView* row = tile.watchlist()->rows()[0];
    EXPECT_EQ(row->nameLabel().text, QStringLiteral("ZZZ")) << "an unknown coin goes by its symbol";
    EXPECT_EQ(tile.coinPill()->nameLabel().text, QStringLiteral("ZZZ"));
    EXPECT_EQ(row->priceLabel().text, QStringLiteral("$64,123.40"));
    // The snapshot's own percentage covers the chart's range, not 24 hours, so the made-up row
    // shows a dash instead of borrowing it.
    EXPECT_EQ(row->percentLabel().text, QStringLiteral("—"));
    EXPECT_TRUE(row->isSelected()) << "the configured symbol, normalised";
}

TEST_F(CryptoTileTest, WatchRowsClickThroughToTheTile)
{
    std::vector<QString> selected;
    TileHost host;
    // Wide enough for the watchlist: 1036 leaves 1000 points of content. In a narrow tile the rows
    // would be hidden and could not be clicked.
    CryptoTile& tile = *host.place(new CryptoTile(snapshot(), CryptoConfig::defaultConfig()), 1036);
    tile.onSelectCoin = [&](const QString& symbol) { selected.push_back(symbol); };
    host.render();
    const auto& rows = tile.watchlist()->rows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_TRUE(rows[0]->isSelected());
    EXPECT_FALSE(rows[1]->isSelected());

    // The press and release land on the price text, which must not keep the click from its row.
    click(rows[1], rows[1]->priceLabel().frame.center(), rows[1]->priceLabel().frame.center());
    // The row of the coin already shown reports its click as well, unlike a range button that is
    // already selected.
    click(rows[0]);
    // Pressed inside the row and let go 10 points below it, which cancels the click. SOL is
    // therefore not in the list checked next.
    click(rows[2], QPointF(5, 5), QPointF(5, rows[2]->height() + 10));
    EXPECT_EQ(selected, (std::vector<QString>{QStringLiteral("ETH"), QStringLiteral("BTC")}));
    EXPECT_TRUE(rows[3]->accessibilityPerformPress());
    EXPECT_EQ(selected.back(), QStringLiteral("XRP"));

    // Without a callback a click does nothing, and the press still reports success.
    tile.onSelectCoin = nullptr;
    click(rows[1]);
    EXPECT_TRUE(rows[1]->accessibilityPerformPress());
    EXPECT_EQ(selected.size(), 3u);
}

TEST_F(CryptoTileTest, WatchRowsFormatTheirFigures)
{
    const CryptoWatchlistView list(*snapshot().watchlist, QStringLiteral("BTC"));
    const auto& rows = list.rows();
    // -3.456 is rounded to two decimals. These rows write a plain hyphen as the sign, not the
    // longer minus of the tile's change label.
    EXPECT_EQ(rows[1]->percentLabel().text, QStringLiteral("-3.46%"));
    EXPECT_EQ(rows[1]->percentLabel().color.token(), PaletteToken::down);
    EXPECT_EQ(rows[2]->percentLabel().text, QStringLiteral("+0.00%"));
    EXPECT_EQ(rows[2]->percentLabel().color.token(), PaletteToken::up);
    // No percentage is a case of its own, with a dash in a neutral colour. The row above has a
    // percentage of zero, which counts as rising.
    EXPECT_EQ(rows[3]->percentLabel().text, QStringLiteral("—"));
    EXPECT_EQ(rows[3]->percentLabel().color.token(), PaletteToken::textTertiary);
    EXPECT_EQ(rows[3]->priceLabel().text, QStringLiteral("$0.5123"));
    EXPECT_EQ(rows[4]->priceLabel().text, QStringLiteral("No price")); // says why, not a bare dash

    auto* eth = QAccessible::queryAccessibleInterface(rows[1]);
    EXPECT_EQ(eth->role(), QAccessible::Button);
    EXPECT_EQ(eth->text(QAccessible::Name), QStringLiteral("Show ETH chart"));
    // The price of zero is also put into words for screen readers, in other terms than the
    // label's.
    EXPECT_EQ(rows[4]->accessibleDescription(), QStringLiteral("Unavailable"));

    // The price gets 42 percent of the row, 320 * 0.42 = 134.4, but at most 170: a row of 500
    // would come to 210.
    EXPECT_NEAR(CryptoWatchRowView::frames(QSizeF(320, 40), 16, 12, 16, 14).price.width(), 134.4,
                1e-9);
    EXPECT_EQ(CryptoWatchRowView::frames(QSizeF(500, 40), 16, 12, 16, 14).price.width(), 170);
}

TEST_F(CryptoTileTest, WatchlistRowsShareTheColumnBetween24And40Points)
{
    // The rows start at 26, below the header of 13 and a gap. Ten rows share the other 374 points,
    // 37.4 each, rounded down to 37 so that they lie on whole points.
    const auto ten = CryptoWatchlistView::layout(QSizeF(320, 400), 13, 10);
    ASSERT_EQ(ten.rows.size(), 10u);
    EXPECT_EQ(ten.rows[0], QRectF(0, 26, 320, 37));
    EXPECT_EQ(ten.rows[9].top(), 26 + 9 * 37);
    // An equal share would be over 124 points, so the upper limit of 40 applies.
    EXPECT_EQ(CryptoWatchlistView::layout(QSizeF(320, 400), 13, 3).rows[1].height(), 40);
    // Twelve rows in 174 points would get 14.5 each and are raised to 24. They then end at 26 + 12
    // * 24 = 314, beyond the height of 200.
    const auto many = CryptoWatchlistView::layout(QSizeF(320, 200), 13, 12);
    EXPECT_EQ(many.rows[0].height(), 24);
    EXPECT_GT(many.rows.back().bottom(), 200) << "rows that do not fit run past the bottom";
    const auto none = CryptoWatchlistView::layout(QSizeF(320, 400), 13, 0);
    EXPECT_TRUE(none.rows.empty());
    EXPECT_EQ(none.hairline, QRectF(0, 0, 1, 400));
    EXPECT_EQ(none.period, QRectF(320 - 50, 0, 36, 13));
}

TEST_F(CryptoTileTest, ChartPlacesPlotBandCandlesAndTag)
{
    const QSizeF size(400, 240);
    // The plot leaves 86 points on its right, where the price tag has its room. Below it follow a
    // gap of 6, the volume band, and the times at 226.
    auto g = CryptoChartView::chartGeometry(candles(60), 64000, size);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->plot, QRectF(12, 10, 302, 170));
    EXPECT_EQ(g->volumeBand, QRectF(12, 186, 302, 28));
    EXPECT_EQ(g->firstTime.y(), 226);
    EXPECT_NEAR(g->slot, 302.0 / 60, 1e-9);
    // A body takes 70 percent of its slot, about 3.5 points here. Ten candles would give 21 and
    // are held at 14, while 500 would give 0.4 and are raised to 2.
    EXPECT_NEAR(g->bodyWidth, 302.0 / 60 * 0.7, 1e-9);
    EXPECT_EQ(g->firstTime.x(), 12);
    EXPECT_LE(g->tag.right(), 400 - 6);
    EXPECT_EQ(CryptoChartView::chartGeometry(candles(10), 64000, size)->bodyWidth, 14);
    EXPECT_EQ(CryptoChartView::chartGeometry(candles(500), 64000, size)->bodyWidth, 2);

    // Highs up to 110 and lows down to 100: 0.6 of headroom, the price of 105 mid-plot.
    std::vector<CryptoCandle> range = {{start, 102, 110, 101, 108, 5},
                                       {start.addSecs(300), 108, 109, 100, 104, 0},
                                       {start.addSecs(600), 104, 104, 104, 104, 0}};
    g = CryptoChartView::chartGeometry(range, 105, size);
    // The candles span 10, and 6 percent of that is added at each end: from 99.4 to 110.6, a span
    // of 11.2. The price of 105 is then (110.6 - 105) / 11.2 = 0.5 of the way down.
    EXPECT_NEAR(g->top, 110.6, 1e-9);
    EXPECT_NEAR(g->span, 11.2, 1e-9);
    EXPECT_NEAR(g->priceY, 10 + 0.5 * 170, 1e-9);
    EXPECT_TRUE(g->candles[2].up) << "close equal to open counts as rising";
    // Open and close are equal, so the body would have no height; one point keeps it visible.
    EXPECT_EQ(g->candles[2].body.height(), 1);
    // The largest volume fills the band of 28, and the others are scaled against it.
    EXPECT_EQ(g->candles[0].volume.height(), 28);
    EXPECT_EQ(g->candles[1].volume.height(), 1) << "a bar keeps one point";

    // A price far above every candle: the line leaves the plot, the tag stays inside it.
    g = CryptoChartView::chartGeometry(range, 500, size);
    EXPECT_LT(g->priceY, g->plot.top());
    EXPECT_EQ(g->tag.top(), g->plot.top() + 1);

    // When no candle has any volume there is no largest one to scale by. The bars are then empty,
    // without the one-point minimum that a single quiet candle gets.
    for (CryptoCandle& candle : range)
        candle.volume = 0;
    g = CryptoChartView::chartGeometry(range, 105, size);
    for (const auto& candle : g->candles)
        EXPECT_TRUE(candle.volume.isEmpty());
    EXPECT_FALSE(CryptoChartView::chartGeometry({}, 105, size));
    TileClock::setZoneForTesting(QTimeZone("Asia/Kolkata"));
    EXPECT_EQ(CryptoChartView::timeText(start), QStringLiteral("14:35"));
    // Takes the override away again, since it would otherwise apply to the tests after this one.
    TileClock::setZoneForTesting(std::nullopt);
}

// A new snapshot of the same coin shows on the tile as it stands: only the texts, the parts of
// the chart and the watchlist rows whose values changed are painted again (nothing for the same
// values), every pixel that differs from the tile before is among them, and the tile then looks
// as one built from the snapshot, with and without the watchlist and at the text offsets.
// Another coin, or other watched coins, are left to a tile of their own.
TEST_F(CryptoTileTest, ANewSnapshotRepaintsOnlyWhatChanged)
{
    // Made by the same function as the later snapshots, so that the two differ only where the case
    // means them to.
    const CryptoSnapshot base = trading(candles(60));
    using Part = PaintArea<CryptoTile>;
    // A text's frame with three points of slack on each side, rounded outwards to whole pixels.
    const auto box = [](const QRectF& r) {
        return QRegion(r.adjusted(-3, -3, 3, 3).toAlignedRect());
    };
    const auto price = [&](const CryptoTile& t) { return box(t.priceLabel().frame); };
    const auto open = [&](const CryptoTile& t) { return box(t.openLabel().frame); };
    const auto change = [&](const CryptoTile& t) { return box(t.changeLabel().frame); };
    const auto figures = [&](const CryptoTile& t) {
        QRegion area;
        for (const auto& stat : t.stats())
            area += box(stat.value.frame);
        return area;
    };
    // The returned function runs after this call has ended, so the index is captured by value.
    // Figure 3 is the volume.
    const auto figure = [&](std::size_t i) {
        return [&, i](const CryptoTile& t) { return box(t.stats()[i].value.frame); };
    };
    const auto chart = [](const CryptoTile& t) { return QRegion(t.chart()->geometry()); };
    // The running candle's column and the price line's band with its tag, as they were
    // and as they are.
    const auto running = [&](const CryptoTile& t) {
        const CryptoChartView* view = t.chart();
        QRegion area;
        for (const auto& g :
             {CryptoChartView::chartGeometry(base.candles, base.price, view->size()),
              CryptoChartView::chartGeometry(view->candles(), view->price(), view->size())}) {
            // The column has the full height of the chart, so it takes in the wick and the volume
            // bar as well as the body.
            const QRectF body = g->candles.back().body;
            area += QRectF(body.left() - 3, 0, body.width() + 6, view->height()).toAlignedRect();
            area += QRectF(0, g->priceY - 4, view->width(), 8).toAlignedRect();
            area += g->tag.adjusted(-3, -3, 3, 3).toAlignedRect();
        }
        return area.translated(view->pos());
    };
    // A smaller area than the one above, for a case that only has to prove the candle itself was
    // painted.
    const auto lastBody = [](const CryptoTile& t) {
        const CryptoChartView* view = t.chart();
        const auto g = CryptoChartView::chartGeometry(view->candles(), view->price(), view->size());
        return QRegion(g->candles.back().body.toAlignedRect().translated(view->pos()));
    };
    const auto row = [](std::size_t i) {
        return [i](const CryptoTile& t) {
            // A hidden list has nothing to paint. The empty region lets the same cases run at the
            // narrow width.
            if (!t.watchlist()->isVisible())
                return QRegion();
            const CryptoWatchRowView* r = t.watchlist()->rows()[i];
            return QRegion(QRect(r->mapTo(&t, QPoint()), r->size()));
        };
    };
    const auto nothing = nowhere<CryptoTile>;
    const auto all = allOf<CryptoTile>;
    const struct {
        const char* name;
        std::function<CryptoSnapshot()> next;
        // allowed is the most that may be painted and needed the least that must be. Parts in the
        // first but not the second, such as the coin's own row after a trade, may be painted but
        // are not insisted on.
        Part allowed, needed;
    } cases[] = {
        {"the same values, read a minute later",
         [&] {
             CryptoSnapshot s = base;
             s.updated = s.updated.addSecs(60);
             return s;
         },
         nothing, nothing},
        {"a trade in the running candle", [&] { return traded(base, 63807.15, 0.42); },
         all({price, change, figure(3), running, row(0)}), all({price, running})},
        {"back above the range's open", [&] { return traded(base, 64052.8, 3.1); },
         all({price, change, figure(3), running, row(0)}), all({price, change, lastBody})},
        {"a watched coin moves",
         [&] {
             CryptoSnapshot s = base;
             (*s.watchlist)[1].price = 3117.02;
             (*s.watchlist)[1].percent24h = -3.57;
             return s;
         },
         row(1), row(1)},
        {"the window moves on by a candle",
         [&] {
             // Makes one candle more from the same start and drops the first, which gives 60
             // again, one interval later. The first open changes with it, so the opening price and
             // every figure measured from it may change as well.
             std::vector<CryptoCandle> series = cryptoCandles(61, 64000, start);
             series.erase(series.begin());
             return trading(series);
         },
         all({price, open, change, figures, chart, row(0)}), all({chart, price, open})},
    };
    // The text offset moves the frames, so areas that fit without an offset are tried with one
    // too.
    for (const auto& [dark, offset] : {std::pair{false, 0}, std::pair{false, 2}}) {
        Look local(dark, offset);
        // One width without the watchlist and one with it: 524 and 1000 points of content.
        for (const int width : {560, 1036}) {
            for (const auto& c : cases) {
                SCOPED_TRACE(testing::Message()
                             << c.name << " at " << width << ", offset " << offset);
                const CryptoSnapshot next = c.next();
                // A fatal failure inside the helper ends only the helper. The wrapper ends the
                // test as well, so that later cases do not run on after it.
                ASSERT_NO_FATAL_FAILURE(expectUpdateAsBuilt<CryptoTile>(
                    {.shown = [&] { return new CryptoTile(base, CryptoConfig::defaultConfig()); },
                     .show = [&](CryptoTile& tile) { return tile.showSnapshot(next); },
                     .built = [&] { return new CryptoTile(next, CryptoConfig::defaultConfig()); },
                     .allowed = c.allowed,
                     .needed = c.needed,
                     .alike =
                         [](CryptoTile& tile, CryptoTile& built) {
                             // Tooltips and descriptions leave no trace in the pixels, so a
                             // comparison of images cannot find one that was not updated.
                             EXPECT_EQ(tile.changeToolTip(), built.changeToolTip());
                             EXPECT_EQ(tile.chart()->accessibleDescription(),
                                       built.chart()->accessibleDescription());
                             for (std::size_t i = 0; i < tile.watchlist()->rows().size(); ++i)
                                 EXPECT_EQ(tile.watchlist()->rows()[i]->accessibleDescription(),
                                           built.watchlist()->rows()[i]->accessibleDescription());
                         }},
                    width));
            }
        }
    }

    CryptoTile tile(base, CryptoConfig::defaultConfig());
    CryptoSnapshot ether = base;
    ether.symbol = QStringLiteral("ETH");
    ether.pair = QStringLiteral("ETH / USD");
    // False tells the caller that the snapshot was not taken and that a new tile is needed.
    EXPECT_FALSE(tile.showSnapshot(ether));
    // This one also carries a new price, so the checks after it would notice a tile that took over
    // part of the snapshot before refusing it.
    CryptoSnapshot fewer = traded(base, 63807.15, 0.42);
    fewer.watchlist->pop_back();
    EXPECT_FALSE(tile.showSnapshot(fewer));
    EXPECT_EQ(tile.priceLabel().text, CryptoFormat::price(base.price, true))
        << "a snapshot the tile cannot take changes nothing";
    EXPECT_EQ(tile.watchlist()->items().size(), base.watchlist->size());
}

TEST_F(CryptoTileTest, ChartDescribesItselfToAccessibility)
{
    // The chart works without a tile around it. Its name is put together from the snapshot's pair,
    // range and interval, and its description from the price and percentage.
    CryptoChartView chart(snapshot());
    auto* accessible = QAccessible::queryAccessibleInterface(&chart);
    EXPECT_EQ(accessible->role(), QAccessible::Graphic);
    EXPECT_EQ(accessible->text(QAccessible::Name),
              QStringLiteral("BTC / USD candlestick chart, 12H, 5m candles"));
    EXPECT_EQ(chart.accessibleDescription(), QStringLiteral("$64,123.40, +0.98 percent"));
}

TEST_F(CryptoTileTest, ChartLeavesMissingIntervalsEmpty)
{
    // Five-minute candles with two intervals missing after the first (no trades, no price),
    // and a quiet one at a single price.
    std::vector<CryptoCandle> gaps = candles(30);
    // Takes out the second and third candles, which leaves 28. The one now at index 1 belongs
    // three intervals after the first.
    gaps.erase(gaps.begin() + 1, gaps.begin() + 3);
    // Takes over the close before it for all four prices and, below, has no volume, as in an
    // interval in which nothing was traded.
    gaps[5].open = gaps[5].high = gaps[5].low = gaps[5].close = gaps[4].close;
    gaps[5].volume = 0;
    const auto g = CryptoChartView::chartGeometry(gaps, gaps.back().close, QSizeF(400, 240));
    ASSERT_TRUE(g);
    // The slots count intervals of time, not candles: 30 of them, although only 28 candles are
    // there. Counting candles would close the gap and shift all later ones to wrong times.
    EXPECT_NEAR(g->slot, 302.0 / 30, 1e-9);
    // The wick stands in the middle of its slot, so the distance between two wicks measures time:
    // three slots across the gap, then one.
    const auto centre = [&](std::size_t i) { return g->candles[i].wick.x1(); };
    EXPECT_NEAR(centre(1) - centre(0), 3 * g->slot, 1e-9);
    EXPECT_NEAR(centre(2) - centre(1), g->slot, 1e-9);
    // The quiet candle is a one-point body inside the plot, not a band across it.
    EXPECT_EQ(g->candles[5].body.height(), 1);
    EXPECT_TRUE(g->plot.contains(g->candles[5].body.center()));

    // For a reviewer: the tile drawn from such a series.
    CryptoSnapshot s = snapshot();
    s.candles = gaps;
    s.price = gaps.back().close;
    s.watchlist->back().price = 0;
    // These images are only written out; the expectations on the gaps are all above.
    for (const auto& [dark, offset] : Look::all) {
        Look local(dark, offset);
        TileHost host;
        host.place(new CryptoTile(s, CryptoConfig::defaultConfig()), 1036);
        writePng(host.render(), QStringLiteral("crypto-gaps-") + Look::name(dark, offset));
    }
}

TEST_F(CryptoTileTest, RendersUnclippedInEveryLook)
{
    for (const auto& [dark, offset] : Look::all) {
        Look local(dark, offset);
        for (const auto& [name, width] :
             {std::pair{"crypto-wide-", 1036}, std::pair{"crypto-", 560}}) {
            // The snapshot is made anew for each image, as the narrow one loses its candles.
            CryptoSnapshot s = snapshot();
            if (width < 800)
                s.candles.clear(); // the narrow image shows the empty chart
            TileHost host;
            CryptoTile& tile = *host.place(new CryptoTile(s, CryptoConfig::defaultConfig()), width);
            const QImage image = host.render();
            const QString where = QLatin1String(name) + Look::name(dark, offset);
            writePng(image, where);

            // The parts in card coordinates, with frames for texts and geometry for child widgets.
            // Each has to lie inside the content and apart from the others, and the empty chart
            // must keep its place too.
            Parts parts = {{QStringLiteral("pill"), tile.coinPill()->geometry()},
                           text(QStringLiteral("price"), tile.priceLabel()),
                           text(QStringLiteral("open"), tile.openLabel()),
                           text(QStringLiteral("change"), tile.changeLabel()),
                           {QStringLiteral("chart"), tile.chart()->geometry()},
                           {QStringLiteral("picker"), tile.rangePicker()->geometry()}};
            for (const auto& stat : tile.stats()) {
                parts.push_back(text(stat.value.text, stat.value));
                parts.push_back(text(stat.caption.text, stat.caption));
            }
            expectInsideAndDisjoint(parts, tile.contentRect(), Slack::exact, where);

            // The pill counts as one part above; its two texts are checked within its own
            // rectangle.
            CryptoCoinPill* pill = tile.coinPill();
            expectInsideAndDisjoint({text(QStringLiteral("pair"), pill->pairLabel()),
                                     text(QStringLiteral("name"), pill->nameLabel())},
                                    pill->rect(), Slack::exact, where);
            // The narrow tile has no list, so its checks end here.
            if (!tile.watchlist()->isVisible())
                continue;
            // The column reaches 4 points past the content, still well inside the card.
            const QRect list = tile.watchlist()->geometry();
            // The list is held against the whole card rather than the content, and it must keep
            // clear of the chart beside it.
            EXPECT_TRUE(QRect(0, 0, tile.width(), tile.height()).contains(list));
            EXPECT_FALSE(list.intersects(tile.chart()->geometry()));
            Parts column = {text(QStringLiteral("header"), tile.watchlist()->header()),
                            text(QStringLiteral("period"), tile.watchlist()->period())};
            // Each row is checked twice: as a box among the others in the column, and from within,
            // with its four texts in its own coordinates.
            for (CryptoWatchRowView* row : tile.watchlist()->rows()) {
                column.push_back({QStringLiteral("row ") + row->item().symbol, row->geometry()});
                expectInsideAndDisjoint({text(QStringLiteral("symbol"), row->symbolLabel()),
                                         text(QStringLiteral("name"), row->nameLabel()),
                                         text(QStringLiteral("price"), row->priceLabel()),
                                         text(QStringLiteral("percent"), row->percentLabel())},
                                        row->rect(), Slack::exact, where);
            }
            expectInsideAndDisjoint(column, tile.watchlist()->rect(), Slack::exact, where);
        }
    }
}

} // namespace
