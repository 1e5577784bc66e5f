/*
 * Checks the stocks tile from its formatting and geometry helpers up to whole rendered tiles.
 * Small builders make quotes and candles with known numbers, and the tests pass these to
 * StocksTile, StockRowView and StockChartView and compare texts, frames and chart coordinates with
 * values worked out by hand. The chart tests follow a day's candles onto the session's time axis,
 * then into line pieces or candle shapes. The rendering tests place a tile in a TileHost, render
 * it and only then read geometry or write pictures. The last test updates a standing tile with new
 * quotes and compares it with one built from them.
 */
#include "TileTesting.h"

#include "look/HairlineView.h"
#include "look/TileMetrics.h"
#include "tiles/StocksTile.h"

#include <QLocale>

using namespace TileTesting;

namespace {

// Each array holds open, high, low and close in that order. The first candle is stamped 14:30 UTC
// and each later one 300 seconds on, so three arrays give 14:30, 14:35 and 14:40.
std::vector<StockCandle> candles(std::initializer_list<std::array<double, 4>> ohlc)
{
    std::vector<StockCandle> result;
    QDateTime date(QDate(2026, 3, 13), QTime(14, 30), Qt::UTC);
    for (const auto& [open, high, low, close] : ohlc) {
        result.push_back({date, open, high, low, close});
        date = date.addSecs(300);
    }
    return result;
}

// The texts are fixed and only their sign follows `up`, so they do not agree with the candles,
// whose highest high is 12.5. No session is set, and without `withCandles` the candles stay unset
// and only the spark line has data.
StockQuote quote(const QString& symbol, bool up = true, bool withCandles = true)
{
    StockQuote q;
    q.symbol = symbol;
    q.name = symbol + QStringLiteral(" Holdings Incorporated");
    q.price = QStringLiteral("$187.42");
    q.change = up ? QStringLiteral("+1.20") : QStringLiteral("-2.05");
    q.percent = up ? QStringLiteral("+0.64%") : QStringLiteral("-1.08%");
    q.up = up;
    q.spark = {185, 186.5, 186, 187.8, 187.42};
    if (withCandles)
        q.candles =
            candles({{11, 12.1, 10.8, 12}, {12, 12.5, 11.9, 12.2}, {12.2, 12.3, 11.5, 11.6}});
    return q;
}

// Symbols repeat after five and every other quote rises, starting with the first: quotes(4) is
// AAPL up, MSFT down, SPY up, NVDA down. A count of 0 gives an empty list.
std::vector<StockQuote> quotes(int count)
{
    std::vector<StockQuote> result;
    const char* symbols[] = {"AAPL", "MSFT", "SPY", "NVDA", "TSLA"};
    for (int i = 0; i < count; ++i)
        result.push_back(quote(QString::fromLatin1(symbols[i % 5]), i % 2 == 0));
    return result;
}

const StockChartConfig dayCandles{StockChartStyle::candlestick, StockRange::day};

// A quote as the service gives it during a session: five-minute candles from the opening bell,
// the line of their closes, and the exchange's texts for the last sale against the previous
// close.
StockQuote trading(const QString& symbol, const QString& name, double previous, double base)
{
    StockQuote q;
    q.symbol = symbol;
    q.name = name;
    const QDateTime open(QDate(2024, 3, 20), QTime(13, 30), QTimeZone::utc());
    // 390 minutes from 13:30 put the close at 20:00 UTC.
    q.session = StockSession{open, open.addSecs(390 * 60)};
    std::vector<StockCandle> series;
    double last = previous;
    // Forty of the session's 78 five-minute slots are filled, so the last candle starts at 16:45
    // and the day is still under way.
    for (int slot = 0; slot < 40; ++slot) {
        const double close = base + 1.5 * std::sin(slot / 4.0);
        // Each candle opens where the one before closed, the first at the previous close. High and
        // low lie 0.2 beyond the body, so the day's high is at most 0.2 above the largest close,
        // unless the previous close lies higher still, as it does for a symbol that opens well
        // down.
        series.push_back({open.addSecs(300 * slot), last, std::max(last, close) + 0.2,
                          std::min(last, close) - 0.2, close});
        last = close;
    }
    q.candles = series;
    for (const StockCandle& candle : series)
        q.spark.push_back(candle.close);
    return q;
}

// The quote after a sale at a price in the running (last) candle, with the texts for it.
StockQuote sold(StockQuote q, double price, double previous)
{
    // The quote came by value, so the caller's stays as it was. It must hold at least one candle
    // and one spark point, since both last elements are changed in place.
    StockCandle& last = q.candles->back();
    last.close = price;
    // High and low can only widen. A sale inside the candle's span leaves them alone, and the
    // day's high changes only when the price passes the highest high of the series.
    last.high = std::max(last.high, price);
    last.low = std::min(last.low, price);
    q.spark.back() = price;
    q.price = StockFormat::price(price);
    // The plus flag writes a sign for gains too. A sale at 426.95 against 425.22 gives "+1.73"
    // and, from 1.73 / 425.22, "+0.41%". An unchanged price counts as up.
    q.change = QString::asprintf("%+.2f", price - previous);
    q.percent = QString::asprintf("%+.2f%%", (price - previous) / previous * 100);
    q.up = price >= previous;
    return q;
}

// Holds one Look, built with false and 0, through the whole body of each test. Tests that go
// through other looks create a local one in an inner scope, so that one is destroyed first and
// this one outlives it.
class StocksTileTest : public ::testing::Test {
protected:
    Look look{false, 0};
};

// The header counts quotes only while some are missing: 3 of 4 and 0 of 4 are spelled out, but 4
// or even 5 quotes for 4 requested symbols give the delay text.
TEST_F(StocksTileTest, TrailingTextShowsMissingQuotesOrTheDelay)
{
    struct Case {
        int count, requested;
        const char* text;
    };
    for (const Case& c : {Case{3, 4, "3 of 4 · 1D"}, Case{4, 4, "1D · delayed"},
                          Case{5, 4, "1D · delayed"}, Case{0, 4, "0 of 4 · 1D"}}) {
        StocksTile tile(quotes(c.count), c.requested, dayCandles);
        // The texts hold a middle dot, which takes two bytes in UTF-8; reading them as Latin-1
        // would give two characters and fail the comparison.
        EXPECT_EQ(tile.trailingText(), QString::fromUtf8(c.text));
        EXPECT_EQ(tile.rows().size(), std::size_t(c.count));
        // The maximum is taken while the value is still an int. With no rows count - 1 is -1,
        // which would become a huge number if it were cast to size_t first.
        EXPECT_EQ(tile.separators().size(), std::size_t(std::max(c.count - 1, 0)));
        EXPECT_EQ(tile.fixedHeight(), TileMetrics::stocksHeight(c.count, dayCandles.style));
    }
    // The loop compares the height with TileMetrics itself, so it would also pass if both changed
    // together. The plain number pins the height of a tile without rows.
    EXPECT_EQ(StocksTile(quotes(0), 4, dayCandles).fixedHeight(), 184);
}

TEST_F(StocksTileTest, PickingARangeShowsItAndCallsBackOnce)
{
    std::vector<StockRange> picked;
    // The callback holds `picked` by reference, so the vector is declared before the tile and
    // outlives it.
    StocksTile tile(quotes(3), 4, dayCandles, [&](StockRange range) { picked.push_back(range); });
    // The row pointers are taken before the click and compared after it, which shows that a pick
    // changes the header and the picker but keeps the same row views standing.
    const std::vector<StockRowView*> rows = tile.rows();
    StockRangePicker* picker = tile.rangePicker();
    ASSERT_EQ(picker->buttons().size(), 5u);
    EXPECT_EQ(picker->buttons()[2]->text(), QStringLiteral("1W"));

    picker->buttons()[2]->click();
    EXPECT_EQ(tile.trailingText(), QStringLiteral("3 of 4 · 1W"));
    EXPECT_EQ(picked, std::vector<StockRange>{StockRange::week});
    EXPECT_EQ(picker->selected(), StockRange::week);
    EXPECT_TRUE(picker->buttons()[2]->isSelected());
    EXPECT_FALSE(picker->buttons()[1]->isSelected());
    EXPECT_EQ(tile.rows(), rows);
    EXPECT_EQ(tile.chart().range, StockRange::day) << "the tile keeps the range it was built with";

    picker->buttons()[2]->click();
    // There are five buttons, so 9 is no valid index and must be ignored rather than looked up.
    // The second click on 1W just before must not reach the callback either, which leaves one
    // entry in `picked`.
    picker->pick(9);
    EXPECT_EQ(picked.size(), 1u) << "the selected range again, or no range, does nothing";
}

// This tile is built without a callback, so the click also shows that an absent one is not called.
TEST_F(StocksTileTest, APickReplacesAnAppendedAgeAndWorksWithoutACallback)
{
    StocksTile tile(quotes(4), 4, dayCandles);
    tile.showUpdatedAge(QDateTime::currentDateTimeUtc().addSecs(-600));
    // Without this check the test could pass with an age that was never shown. The pick then has
    // to write the whole text anew, not just swap the range in front of the age.
    ASSERT_NE(tile.trailingText(), QStringLiteral("1D · delayed"));
    tile.rangePicker()->buttons()[4]->click();
    EXPECT_EQ(tile.trailingText(), QStringLiteral("1Y · delayed"));
}

TEST_F(StocksTileTest, PricesAreFormattedWithoutTheUsersLocale)
{
    // The German locale writes 1.234.567,89, so a formatter that used the default locale would
    // fail on the separators.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
        double value;
        const char* text;
    };
    // The last value rounds up from 999.999 and so gains a thousands separator, which shows that
    // grouping follows the rounded number. The minus sign goes before the dollar sign.
    for (const Case& c : {Case{12.5, "$12.50"}, Case{1234567.891, "$1,234,567.89"},
                          Case{-3, "-$3.00"}, Case{0, "$0.00"}, Case{999.999, "$1,000.00"}})
        EXPECT_EQ(StockFormat::price(c.value), QString::fromLatin1(c.text)) << c.value;
    // The default locale belongs to the whole process, so it is set to C before anything else
    // runs. The loop uses EXPECT, not ASSERT, because an early return would skip this line.
    QLocale::setDefault(QLocale::c());

    StockQuote q = quote(QStringLiteral("AAPL"));
    StockRowView row(q, dayCandles);
    // The candles' highs are 12.1, 12.5 and 12.3, and the label takes the largest. It does not
    // come from the price or the spark line, which are near 187.
    EXPECT_EQ(row.highLabel().text, QStringLiteral("1D HI $12.50"));
    EXPECT_TRUE(row.highLabel().visible);
    EXPECT_EQ(row.changeLabel().text, QStringLiteral("+1.20  +0.64%"));
    EXPECT_EQ(row.priceLabel().text, QStringLiteral("$187.42"));
    // Here the list is present but empty, which differs from an unset one. There is no highest
    // value to take, so the label must be both hidden and without text.
    q.candles = std::vector<StockCandle>{};
    StockRowView empty(q, StockChartConfig{StockChartStyle::line, StockRange::week});
    EXPECT_FALSE(empty.highLabel().visible);
    EXPECT_TRUE(empty.highLabel().text.isEmpty());
}

TEST_F(StocksTileTest, RowColumnsWidenAbove560Points)
{
    // After the row's size come line heights; of these, 17, 13 and 11 belong to price, change and
    // high. The later calls add the chart's least width and the width of the widest figure text.
    const auto narrow = StockRowView::frames(QSizeF(560, 64), 16, 11, 17, 13, 11);
    EXPECT_EQ(narrow.symbol.width(), 90);
    EXPECT_EQ(narrow.price, QRectF(560 - 108, narrow.price.top(), 108, 17));
    // The chart starts 8 points after the 90-point left column and ends 12 before the 108-point
    // figures, which leaves 342 points. It keeps 3 points free above and below in the 64-point
    // row.
    EXPECT_EQ(narrow.chart, QRectF(98, 3, 560 - 98 - 108 - 12, 58));
    const auto wide = StockRowView::frames(QSizeF(561, 64), 16, 11, 17, 13, 11);
    EXPECT_EQ(wide.symbol.width(), 130);
    EXPECT_EQ(wide.price.width(), 140);
    // The block is centred: the right column with the high line is the taller one.
    EXPECT_EQ(wide.price.top(), std::floor((64 - (17 + 1 + 13 + 1 + 11)) / 2.0));
    // The block is 43 points high and starts at floor(10.5) = 10, so price runs 10 to 27, change
    // 28 to 41 and high 42 to 53. QRectF's bottom is top plus height, so the 1 is a real gap
    // between lines.
    EXPECT_EQ(wide.change.top(), wide.price.bottom() + 1);
    EXPECT_EQ(wide.high.top(), wide.change.bottom() + 1);
    // A narrower row takes the chart's room from the left column first...
    const auto close = StockRowView::frames(QSizeF(250, 64), 16, 11, 17, 13, 0, 40, 100);
    // The figures take 108, the gaps 12 and 8 and the chart its least 40, so 250 - 168 = 82 points
    // remain for the left column instead of 90.
    EXPECT_EQ(close.symbol.width(), 82);
    EXPECT_EQ(close.chart, QRectF(90, 3, 40, 58));
    // ...then leaves the chart out rather than draw it over the figures.
    const auto tight = StockRowView::frames(QSizeF(200, 64), 16, 11, 17, 13, 0, 40, 100);
    EXPECT_TRUE(tight.chart.isEmpty());
    // Keeping a 40-point chart here would leave the left column 200 - 168 = 32 points. Without the
    // chart it gets 84 and ends 8 points before the figures.
    EXPECT_EQ(tight.symbol.width(), 200 - 108 - 8);
    EXPECT_LE(tight.symbol.right(), tight.price.left());
    // The figures' column is as wide as its widest text.
    EXPECT_EQ(StockRowView::frames(QSizeF(560, 64), 16, 11, 17, 13, 0, 40, 120).price.width(), 120);
}

TEST_F(StocksTileTest, RowsSeparatorsAndPickerFillTheContent)
{
    // The content of the narrower tile has less room for the picker, which shrinks from 230 to 200
    // points and must stay centred in both.
    for (const auto& [width, pickerWidth] : {std::pair{336, 230}, std::pair{236, 200}}) {
        TileHost host;
        StocksTile& tile = *host.place(new StocksTile(quotes(3), 3, dayCandles), width);
        host.render();
        const QRect content = tile.contentRect();
        // Walks down the content as the layout should: 64 for a row, 1 for a separator and none
        // after the last row. Three rows thus start 0, 65 and 130 points below the content's top.
        int y = content.top();
        for (std::size_t i = 0; i < tile.rows().size(); ++i) {
            EXPECT_EQ(tile.rows()[i]->geometry(), QRect(content.left(), y, content.width(), 64));
            y += 64;
            if (i < tile.separators().size()) {
                EXPECT_EQ(tile.separators()[i]->geometry(),
                          QRect(content.left(), y, content.width(), 1));
                y += 1;
            }
        }
        const QRect picker = tile.rangePicker()->geometry();
        EXPECT_EQ(picker.width(), pickerWidth);
        EXPECT_EQ(picker.left() - content.left(), (content.width() - pickerWidth) / 2);
        // QRect's bottom is the last row of pixels inside it, so 1 is added on both sides to
        // compare the true lower edges.
        EXPECT_EQ(picker.bottom() + 1, content.bottom() + 1);
        EXPECT_EQ(picker.height(), 26);
    }
}

TEST_F(StocksTileTest, ATallerRowGrowsTheChartsAndCentresTheRest)
{
    TileHost host;
    StocksTile& tile = *host.place(new StocksTile(quotes(2), 2, dayCandles), 336);
    const int own = int(tile.fixedHeight());
    // The board's row is 190 points taller than the tile.
    tile.setGeometry(TileHost::origin.x(), TileHost::origin.y(), 336, own + 190);
    host.render();
    const auto& rows = tile.rows();
    ASSERT_EQ(rows.size(), 2u);
    // Two rows grown by 48 use 96 of the 190 extra points. The other 94 are spare and go half
    // above the rows and half below them.
    EXPECT_EQ(rows[0]->height(), 64 + 48); // grown by three quarters at most
    const int above = rows[0]->geometry().top() - tile.contentRect().top();
    // The 1 makes up for QRect's inclusive bottom, so `below` counts the free points between the
    // second row and the picker.
    const int below = tile.rangePicker()->geometry().top() - rows[1]->geometry().bottom() - 1;
    EXPECT_GT(above, 0);
    // The subtracted term is the gap that already lies between rows and picker at the tile's own
    // height: what is left after 62, the 26-point picker, two rows of 64 and one separator. Only
    // the room beyond it is compared with the room above, with 2 points for rounding.
    EXPECT_NEAR(above, below - (own - 62 - 26 - 2 * 64 - 1), 2); // the spare room split evenly
    // In a 64-point row the chart is 58 high, so more than 64 shows that the added height went to
    // the chart and not to margins around it.
    EXPECT_GT(rows[0]->sparkline()->height(), 64);
}

TEST_F(StocksTileTest, ChartDrawsCandlesOrFallsBackToTheLine)
{
    const QSizeF size(200, 58);
    const auto three = candles({{10, 12, 9, 11}, {11, 11.5, 10, 11}, {11, 11.2, 9.5, 10}});
    const auto shapes = StockChartView::candleShapes(three, StockChartStyle::candlestick, size);
    // An empty result means that the line is drawn instead, so this has to hold before the shapes
    // are read.
    ASSERT_TRUE(shapes);
    ASSERT_EQ(shapes->size(), 3u);
    EXPECT_TRUE((*shapes)[0].up);
    EXPECT_TRUE((*shapes)[1].up) << "close equal to open counts as rising";
    // Open and close are both 11, which would give a body of no height; it is held to 1 point so
    // that the candle still shows one.
    EXPECT_EQ((*shapes)[1].body.height(), 1);
    EXPECT_FALSE((*shapes)[2].up);
    // 8 % headroom over the 9...12 range; three slots of 66.7 points, bodies capped at 9.
    const double top = 12 + 0.24, span = 3 * 1.16;
    // The top of the scale is 12.24 and it spans 3.48, so the high of 12 lies 0.24 / 3.48 * 58 = 4
    // points down. The wick stands in the middle of the first of three slots, at 200 / 6.
    EXPECT_NEAR((*shapes)[0].wick.y1(), (top - 12) / span * 58, 1e-9);
    EXPECT_NEAR((*shapes)[0].wick.x1(), 200.0 / 6, 1e-9);
    EXPECT_EQ((*shapes)[0].body.width(), 9);

    EXPECT_FALSE(StockChartView::candleShapes(three, StockChartStyle::line, size));
    EXPECT_FALSE(StockChartView::candleShapes(candles({{10, 12, 9, 11}}),
                                              StockChartStyle::candlestick, size))
        << "one candle draws the line";
    // Highest and lowest price are both 10, so the scale would divide by a span of zero.
    EXPECT_FALSE(StockChartView::candleShapes(candles({{10, 10, 10, 10}, {10, 10, 10, 10}}),
                                              StockChartStyle::candlestick, size))
        << "candles spanning no price draw the line";
    EXPECT_TRUE(StockChartView::drawsEndPoint(StockChartStyle::line));
    EXPECT_FALSE(StockChartView::drawsEndPoint(StockChartStyle::sparkline));
    EXPECT_FALSE(StockChartView::drawsEndPoint(StockChartStyle::candlestick));
}

// A day shaped like the provider's answer: five-minute points over 13:30-20:00 UTC with a few
// slots missing (nulls), pre- and post-market points around it when asked for.
struct Day {
    QDateTime open = QDateTime(QDate(2024, 3, 20), QTime(13, 30), QTimeZone::utc());
    // Members are initialised in the order they are declared, so `open` has to stay above `close`.
    QDateTime close = open.addSecs(390 * 60);
    StockSession session() const { return {open, close}; }
    // Slots count five-minute steps from the open: 0 to 77 lie in the session, negative ones
    // before it, and 78 is the moment of the close. Each candle closes 0.1 above its open and
    // reaches 0.3 to either side of it.
    StockCandle at(int slot, double price) const
    {
        return {open.addSecs(300 * qint64(slot)), price, price + 0.3, price - 0.3, price + 0.1};
    }
};

TEST_F(StocksTileTest, ADaysChartLiesOnItsSessionsTimeAxis)
{
    const Day day;
    const QSizeF size(390, 58); // one point per minute of the session
    const qreal perSlot = size.width() / 78;
    std::vector<StockCandle> withNulls;
    // Slots 4 and 5 and slots 9 to 19 are left out, so the line must fall into three pieces: 0 to
    // 3, 6 to 8, and 20 alone.
    for (int slot : {0, 1, 2, 3, 6, 7, 8, 20})
        withNulls.push_back(day.at(slot, 170 + slot * 0.1));
    std::vector<StockCandle> withPrePost = withNulls;
    // These lie five hours and one hour before the open. Together with the 190 and 200 added after
    // it, they are far enough from the session's 170 to 172 to show in the scale if they were
    // counted.
    withPrePost.insert(withPrePost.begin(), {day.at(-60, 150), day.at(-12, 160)});
    // Slot 78 is stamped exactly at the close, so this also checks that the end of the session
    // does not belong to it.
    withPrePost.push_back(day.at(78, 190));
    withPrePost.push_back(day.at(120, 200));

    struct Case {
        const char* label;
        std::vector<StockCandle> candles;
        std::optional<StockSession> session;
        StockRange range;
        std::optional<StockTimeAxis> axis;
        std::vector<std::vector<qreal>> runs; // x of each point, piece by piece
    };
    // At 5 points a slot the first piece lies at 0, 5, 10 and 15 and the second at 30, 35 and 40;
    // the lone point of slot 20 lies at 100.
    const std::vector<qreal> firstRun = {0, perSlot, 2 * perSlot, 3 * perSlot};
    const std::vector<qreal> secondRun = {6 * perSlot, 7 * perSlot, 8 * perSlot};
    // The axis holds start, end and the usual step in seconds; a single point has no neighbour to
    // take a step from, so its step is 0. Without a session the end is the last point plus one
    // step: slot 20 ends at slot 21, and a last point at 737 seconds ends at 1037. The odd gap of
    // 137 seconds there must not become the step.
    const Case cases[] = {
        {"nulls break the line",
         withNulls,
         day.session(),
         StockRange::day,
         StockTimeAxis{day.open, day.close, 300},
         {firstRun, secondRun, {20 * perSlot}}},
        {"pre- and post-market points change nothing",
         withPrePost,
         day.session(),
         StockRange::day,
         StockTimeAxis{day.open, day.close, 300},
         {firstRun, secondRun, {20 * perSlot}}},
        {"one point is a dot at its time",
         {day.at(39, 170)},
         day.session(),
         StockRange::day,
         StockTimeAxis{day.open, day.close, 0},
         {{size.width() / 2}}},
        {"no points", {}, day.session(), StockRange::day, std::nullopt, {}},
        // Without a session the chart spans its points, the last with a step of its own.
        {"no session",
         withNulls,
         std::nullopt,
         StockRange::day,
         StockTimeAxis{day.open, day.at(21, 0).date, 300},
         {{0, size.width() / 21, 2 * size.width() / 21, 3 * size.width() / 21},
          {6 * size.width() / 21, 7 * size.width() / 21, 8 * size.width() / 21},
          {20 * size.width() / 21}}},
        // The newest minute, still running, sits closer than a step and joins the line.
        {"the running minute",
         {day.at(0, 1),
          day.at(1, 2),
          day.at(2, 3),
          {day.at(2, 0).date.addSecs(137), 4, 4.3, 3.7, 4}},
         std::nullopt,
         StockRange::hour,
         StockTimeAxis{day.open, day.at(3, 0).date.addSecs(137), 300},
         {{0, 300 * 390 / 1037.0, 600 * 390 / 1037.0, 737 * 390 / 1037.0}}},
        {"longer ranges go point by point",
         withNulls,
         day.session(),
         StockRange::week,
         std::nullopt,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto axis = StockChartView::timeAxis(c.candles, c.session, c.range);
        // Both sides are optionals, so this also compares an axis that should be absent. Such
        // cases have no pieces to measure and end here.
        EXPECT_EQ(axis, c.axis);
        if (!axis)
            continue;
        const auto runs = StockChartView::lineRuns(c.candles, *axis, size);
        // A wrong count has to stop the test, since the loops below index both lists together.
        ASSERT_EQ(runs.size(), c.runs.size());
        for (std::size_t r = 0; r < runs.size(); ++r) {
            ASSERT_EQ(runs[r].size(), c.runs[r].size()) << "piece " << r;
            for (std::size_t i = 0; i < runs[r].size(); ++i) {
                EXPECT_NEAR(runs[r][i].x(), c.runs[r][i], 1e-9) << "piece " << r << " point " << i;
                // Never at the floor for a missing price: every point is a price.
                EXPECT_GE(runs[r][i].y(), 0);
                EXPECT_LE(runs[r][i].y(), size.height());
            }
        }
    }

    // The highest close touches the top, the lowest the bottom, whatever lies off the axis.
    const auto runs =
        StockChartView::lineRuns(withPrePost, StockTimeAxis{day.open, day.close, 300}, size);
    ASSERT_FALSE(runs.empty());
    // The first point closes at 170.1 and the last at 172.1, the lowest and highest closes in the
    // session. The line scales to closes without a margin, unlike the candles, so they land
    // exactly on the edges.
    EXPECT_EQ(runs.front().front().y(), size.height());
    EXPECT_EQ(runs.back().back().y(), 0);
    // The row's high is the session's, not a post-market trade's.
    StockQuote q = quote(QStringLiteral("AAPL"));
    q.candles = withPrePost;
    q.session = day.session();
    // The highest session candle is slot 20 at 172, with a high of 172.30. Counting the last
    // post-market candle would give $200.30.
    EXPECT_EQ(StockRowView(q, dayCandles).highLabel().text, QStringLiteral("1D HI $172.30"));
    // A day that never moved lies across the middle.
    const auto flat = StockChartView::lineRuns({day.at(0, 5), day.at(1, 5)},
                                               StockTimeAxis{day.open, day.close, 300}, size);
    ASSERT_EQ(flat.size(), 1u);
    // Both closes are 5.1, so there is no span to divide by, and the line goes to half the height,
    // 29.
    EXPECT_EQ(flat[0][0].y(), size.height() / 2);
}

TEST_F(StocksTileTest, ADaysCandlesKeepTheirPlaceInTheSession)
{
    const Day day;
    const StockTimeAxis axis{day.open, day.close, 300};
    std::vector<StockCandle> morning;
    for (int slot = 0; slot < 24; ++slot)
        morning.push_back(day.at(slot, 170 + std::sin(slot / 3.0)));
    std::vector<StockCandle> withPrePost = morning;
    withPrePost.insert(withPrePost.begin(), day.at(-30, 120));
    withPrePost.push_back(day.at(90, 260));

    // These widths give each five-minute slot 2, 5 and 10 points. Narrow slots may be merged into
    // fewer candles, so inside the loop the number of shapes is only held to at least two.
    for (const double width : {156.0, 390.0, 780.0}) {
        SCOPED_TRACE(width);
        const QSizeF size(width, 58);
        const auto shapes =
            StockChartView::candleShapes(withPrePost, StockChartStyle::candlestick, size, axis);
        ASSERT_TRUE(shapes);
        ASSERT_GE(shapes->size(), 2u);
        // Two hours of a six-and-a-half-hour session fill the first 24/78 of the width; the
        // rest of the day stays empty, and the points outside the session are not drawn.
        const qreal morningEnd = width * 24 / 78;
        // Both start at the opposite edge, so the first shape replaces them.
        qreal top = size.height(), bottom = 0;
        for (const auto& shape : *shapes) {
            EXPECT_LE(shape.wick.x1(), morningEnd + 1e-9);
            EXPECT_GE(shape.body.width(), 1.5);
            top = std::min(top, shape.wick.y1());
            bottom = std::max(bottom, shape.wick.y2());
        }
        // The session's own prices fill the height inside the 8 % margins: a pre- or
        // post-market price did not set the scale.
        EXPECT_NEAR(top, 58 * 0.08 / 1.16, 1e-9);
        // With 8 % added at each end, 58 points stand for 1.16 of the price range: the highest
        // wick starts at 4 and the lowest ends at 54. The prices 120 and 260 would squeeze the
        // morning into a thin band if they counted.
        EXPECT_NEAR(bottom, 58 * (1 - 0.08 / 1.16), 1e-9);
        const qreal step = (*shapes)[1].wick.x1() - (*shapes)[0].wick.x1();
        EXPECT_GE(step + 1e-9, StockChartView::minimumCandleStep);
    }
    // With room for each, a candle sits in the middle of its five minutes.
    const auto wide =
        StockChartView::candleShapes(morning, StockChartStyle::candlestick, {780, 58}, axis);
    ASSERT_TRUE(wide);
    ASSERT_EQ(wide->size(), morning.size());
    // At 780 points a slot is 10 wide, so slot 3 runs from 30 to 40 and its wick stands at 35.
    EXPECT_NEAR((*wide)[3].wick.x1(), 3.5 * 10, 1e-9);
    // One candle in the session draws the line.
    EXPECT_FALSE(StockChartView::candleShapes({day.at(-30, 120), day.at(5, 170)},
                                              StockChartStyle::candlestick, {390, 58}, axis));
}

TEST_F(StocksTileTest, ARowWithoutDataSaysWhat)
{
    struct Case {
        const char* label;
        QString price, change, percent;
        bool withChart;
        const char* priceText;
        const char* changeText;
    };
    // Either an empty price or "N/A" counts as no price, and the change text is then left empty,
    // whatever it holds. Only a row with a price says that its change is missing.
    const Case cases[] = {
        {"priced", "$187.42", "+1.20", "+0.64%", true, "$187.42", "+1.20  +0.64%"},
        {"no price", "", "\u2014", "\u2014", false, "No price yet", ""},
        {"price not available", "N/A", "N/A", "N/A", true, "No price yet", ""},
        {"no change", "$12.00", "\u2014", "\u2014", true, "$12.00", "No change yet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        StockQuote q = quote(QStringLiteral("AAPL"), true, c.withChart);
        q.price = c.price;
        q.change = c.change;
        q.percent = c.percent;
        // Leaving out the candles is not enough for an empty chart, since a row with spark values
        // alone still has data, as the flat quote below shows.
        if (!c.withChart)
            q.spark.clear();
        StockRowView row(q, dayCandles);
        row.resize(420, 64);
        EXPECT_EQ(row.priceLabel().text, QString::fromUtf8(c.priceText));
        EXPECT_EQ(row.changeLabel().text, QString::fromUtf8(c.changeText));
        EXPECT_EQ(row.sparkline()->isEmpty(), !c.withChart);
    }
    // A flat line draws nothing but is data all the same: the chart says nothing.
    StockQuote flat = quote(QStringLiteral("AAPL"), true, false);
    flat.spark = {12, 12, 12};
    EXPECT_FALSE(StockRowView(flat, dayCandles).sparkline()->isEmpty());
}

TEST_F(StocksTileTest, AFullSessionOfMinutesIsMergedIntoReadableCandles)
{
    // A session of one-minute candles, some minutes missing (the provider's nulls), as the
    // chart answer gives them once its pre- and post-market minutes are left out.
    std::vector<StockCandle> session;
    const QDateTime open(QDate(2024, 3, 20), QTime(13, 30), QTimeZone::utc());
    for (int minute = 0; minute < 390; ++minute) {
        // Drops 11 single minutes (5, 42, 79 and so on) and the block from 201 to 211, which
        // leaves 368 of 390 candles. At 200 points wide that is about half a point for each, so
        // they have to be merged to be drawn.
        if (minute % 37 == 5 || (minute > 200 && minute < 212))
            continue;
        const double base = 170 + 3 * std::sin(minute / 40.0);
        session.push_back({open.addSecs(60 * minute), base, base + 0.4, base - 0.3, base + 0.1});
    }
    const StockTimeAxis axis{open, open.addSecs(390 * 60), 60};
    for (const double width : {200.0, 320.0, 486.0}) {
        // Without an axis the candles are placed one after another; with it they lie at their
        // time, gaps included. Merging has to keep the least step both ways.
        for (const auto& placed : {std::optional<StockTimeAxis>(), std::optional(axis)}) {
            SCOPED_TRACE(testing::Message() << width << (placed ? " on the axis" : ""));
            const auto shapes = StockChartView::candleShapes(session, StockChartStyle::candlestick,
                                                             QSizeF(width, 58), placed);
            ASSERT_TRUE(shapes);
            ASSERT_GE(shapes->size(), 2u);
            const qreal step = (*shapes)[1].wick.x1() - (*shapes)[0].wick.x1();
            EXPECT_GE(step + 1e-9, StockChartView::minimumCandleStep);
            // If each candle has its least step, this many of them must fit in the width.
            EXPECT_LE(qreal(shapes->size()) * StockChartView::minimumCandleStep, width + 1e-9);
            for (const auto& shape : *shapes)
                EXPECT_GE(shape.body.width(), 1.5);
        }
    }

    // For a reviewer: rows drawn from a day as the provider gives it (nulls, pre- and
    // post-market minutes, a session still under way), as candles and as lines, beside a row
    // without a chart or price.
    std::vector<StockCandle> raw;
    for (int minute = -90; minute < 300; minute += 5) {
        // In C++ the remainder of a negative minute is not positive, so no pre-market candle is
        // dropped by the first test; the gaps begin ten minutes after the open.
        if (minute % 35 == 10 || (minute > 120 && minute < 150))
            continue;
        const double base = 170 + 3 * std::sin(minute / 40.0);
        raw.push_back({open.addSecs(60 * minute), base, base + 0.4, base - 0.3, base + 0.1});
    }
    std::vector<StockQuote> rows = quotes(4);
    for (StockQuote& q : rows) {
        q.candles = raw;
        q.session = StockSession{open, open.addSecs(390 * 60)};
        q.spark.clear();
        for (const StockCandle& c : raw)
            q.spark.push_back(c.close);
    }
    // This follows the loop because the loop gave every row data. Candles, session and spark line
    // all have to go for the chart to be empty, and the price for the row to say so.
    rows.back().candles.reset();
    rows.back().session.reset();
    rows.back().spark.clear();
    rows.back().price.clear();
    rows.back().change = rows.back().percent = QStringLiteral("\u2014");
    for (const auto& [dark, offset] : Look::all) {
        // Declared before the host, so the look is in place while the tile is built and rendered
        // and outlives both.
        Look local(dark, offset);
        for (const auto style : {StockChartStyle::candlestick, StockChartStyle::line}) {
            TileHost host;
            host.place(new StocksTile(rows, 5, StockChartConfig{style, StockRange::day}), 486);
            // Style and look are both part of the name, so no picture overwrites another.
            writePng(host.render(), QStringLiteral("stocks-session-") +
                                        (style == StockChartStyle::line ? "line-" : "candles-") +
                                        Look::name(dark, offset));
        }
    }
}

TEST_F(StocksTileTest, RendersUnclippedInEveryLook)
{
    const std::pair<const char*, StockChartStyle> styles[] = {
        {"candlestick", StockChartStyle::candlestick},
        {"line", StockChartStyle::line},
        {"sparkline", StockChartStyle::sparkline}};
    for (const auto& [dark, offset] : Look::all) {
        Look local(dark, offset);
        for (const auto& [styleName, style] : styles) {
            TileHost host;
            StocksTile& tile = *host.place(
                new StocksTile(quotes(4), 5, StockChartConfig{style, StockRange::day}), 420);
            const QImage image = host.render();
            const QString where = QStringLiteral("stocks-") + QLatin1String(styleName) +
                                  QLatin1Char('-') + Look::name(dark, offset);
            writePng(image, where);

            // Overlaps are checked on two levels: rows, separators and picker against the tile's
            // content, and texts and chart against their own row. A widget's geometry is relative
            // to its parent, so the two kinds of rectangle must not be mixed in one list.
            Parts parts = {{QStringLiteral("picker"), tile.rangePicker()->geometry()}};
            for (StockRowView* row : tile.rows()) {
                parts.push_back({QStringLiteral("row"), row->geometry()});
                Parts inRow = {text(QStringLiteral("symbol"), row->symbolLabel()),
                               text(QStringLiteral("name"), row->nameLabel()),
                               text(QStringLiteral("price"), row->priceLabel()),
                               text(QStringLiteral("change"), row->changeLabel()),
                               text(QStringLiteral("high"), row->highLabel()),
                               {QStringLiteral("chart"), row->sparkline()->geometry()}};
                // The lines never overlap; in the low rows with the largest text the last
                // line's box may pass the row's edge by a point, its glyphs never do.
                expectInsideAndDisjoint(inRow, QRectF(row->rect()).adjusted(0, 0, 0, 1),
                                        Slack::exact, where);
                for (const PaintedText* label :
                     {&row->symbolLabel(), &row->nameLabel(), &row->priceLabel(),
                      &row->changeLabel(), &row->highLabel()}) {
                    // The box may pass the row's lower edge by a point, so the painted glyphs are
                    // measured separately and get no such allowance. A label without text has
                    // empty ink and passes.
                    const QRectF ink = label->inkRect();
                    EXPECT_TRUE(ink.isEmpty() || (ink.top() >= 0 && ink.bottom() <= row->height()))
                        << where.toStdString() << ": " << label->text.toStdString();
                }
            }
            for (HairlineView* separator : tile.separators())
                parts.push_back({QStringLiteral("separator"), separator->geometry()});
            expectInsideAndDisjoint(parts, tile.contentRect(), Slack::exact, where);
        }
    }
}

} // namespace

namespace {

// New quotes of the same symbols show on the tile as it stands: each row paints again only the
// texts and the chart whose values changed (nothing for the same values), every pixel that
// differs from the tile before is among them, and the tile then looks as one built from the
// quotes, in narrow and wide rows and at the text offsets. Another number of quotes changes the
// tile's height and is left to a tile of its own.
TEST_F(StocksTileTest, NewQuotesRepaintOnlyWhatChanged)
{
    const double previous[] = {178.67, 425.22, 520.48, 903.72};
    std::vector<StockQuote> base = {
        trading(QStringLiteral("AAPL"), QStringLiteral("Apple Inc."), previous[0], 178.1),
        trading(QStringLiteral("MSFT"), QStringLiteral("Microsoft Corporation"), previous[1],
                426.3),
        trading(QStringLiteral("SPY"), QStringLiteral("SPDR S&P 500 ETF Trust"), previous[2],
                521.9),
        trading(QStringLiteral("NVDA"), QStringLiteral("NVIDIA Corporation"), previous[3], 899.4)};
    const double last[] = {178.95, 425.82, 521.4, 899.0};
    // Against their previous closes the first three symbols are up and NVDA is down, at 899.0
    // after 903.72.
    for (std::size_t i = 0; i < base.size(); ++i)
        base[i] = sold(base[i], last[i], previous[i]);
    // The last row has had no sale yet.
    base[3].price.clear();
    base[3].change = base[3].percent = QStringLiteral("\u2014");

    // Gives a part's place in the tile: the part is measured in its row and then moved by the
    // row's position. The row is kept as an index and looked up in the tile passed in, so one case
    // works for any tile built from these quotes.
    const auto in = [](std::size_t row, auto part) {
        return [row, part](const StocksTile& t) {
            const StockRowView* r = t.rows()[row];
            return QRegion(part(*r)).translated(r->pos());
        };
    };
    // Takes the label's getter as a member pointer. The frame grows by 3 on each side, since
    // glyphs can reach past it, and is rounded outwards to whole pixels.
    const auto label = [](const PaintedText& (StockRowView::*which)() const) {
        return [which](const StockRowView& r) {
            return (r.*which)().frame.adjusted(-3, -3, 3, 3).toAlignedRect();
        };
    };
    const auto price = label(&StockRowView::priceLabel);
    const auto change = label(&StockRowView::changeLabel);
    const auto high = label(&StockRowView::highLabel);
    const auto chart = [](const StockRowView& r) { return r.sparkline()->geometry(); };
    const auto whole = [](const StockRowView& r) { return r.rect(); };
    const auto nothing = nowhere<StocksTile>;
    const auto all = allOf<StocksTile>;
    // The first region of a case is where the tile may paint again, the second where it must. The
    // sale at 426.95 stays under MSFT's high of about 428.00, so its high label may not repaint,
    // while 524.31 passes SPY's 523.60 and has to change it. A first sale replaces the text for a
    // missing price, so that whole row is allowed.
    const RepaintCase<StocksTile, std::vector<StockQuote>> cases[] = {
        {"the same quotes, fetched again", [](std::vector<StockQuote>&) {}, nothing, nothing},
        {"a sale in one symbol", [&](auto& q) { q[1] = sold(q[1], 426.95, previous[1]); },
         all({in(1, price), in(1, change), in(1, chart)}), all({in(1, price), in(1, chart)})},
        {"down on the day", [&](auto& q) { q[0] = sold(q[0], 178.02, previous[0]); },
         all({in(0, price), in(0, change), in(0, chart)}), all({in(0, change), in(0, chart)})},
        {"a new high of the day", [&](auto& q) { q[2] = sold(q[2], 524.31, previous[2]); },
         all({in(2, price), in(2, change), in(2, high), in(2, chart)}),
         all({in(2, high), in(2, price)})},
        {"the first sale of a symbol", [&](auto& q) { q[3] = sold(q[3], 901.15, previous[3]); },
         in(3, whole), all({in(3, price), in(3, change)})},
    };
    for (const auto& [dark, offset] : {std::pair{false, 0}, std::pair{false, 2}}) {
        Look local(dark, offset);
        // One width lies on each side of 560 points, where the row's columns widen.
        for (const int width : {420, 640}) {
            for (const auto& c : cases) {
                SCOPED_TRACE(testing::Message()
                             << c.name << " at " << width << ", offset " << offset);
                // Each case changes a fresh copy, so no sale carries over into the next case or
                // look.
                std::vector<StockQuote> next = base;
                c.change(next);
                // Stops at the first case that fails fatally. `show` updates a tile made from the
                // old quotes, and `built` makes the one it must then look like.
                ASSERT_NO_FATAL_FAILURE(expectUpdateAsBuilt<StocksTile>(
                    {.shown = [&] { return new StocksTile(base, 4, dayCandles); },
                     .show = [&](StocksTile& tile) { return tile.showQuotes(next, 4); },
                     .built = [&] { return new StocksTile(next, 4, dayCandles); },
                     .allowed = c.allowed,
                     .needed = c.needed},
                    width));
            }
        }
    }

    StocksTile tile(base, 4, dayCandles);
    std::vector<StockQuote> fewer = base;
    fewer.pop_back();
    // Both the number of quotes and the number requested have to match what the tile was built
    // with; the return value tells the caller that the quotes were not taken.
    EXPECT_FALSE(tile.showQuotes(fewer, 4));
    EXPECT_FALSE(tile.showQuotes(base, 5)) << "the header counts the requested symbols";
    EXPECT_EQ(tile.rows()[3]->priceLabel().text, StockRowView::noPriceText())
        << "quotes the tile cannot take change nothing";
}

} // namespace
