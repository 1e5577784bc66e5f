/*
 * Checks the JSON form of stock quotes, candles and chart settings, along with the order and names
 * of the enum cases. A valid fixture and a valid settings object serve as bases, and the failing
 * rows spoil one field of them and give the path at which the error is expected. The second test
 * fixes the case lists, the default chart and the lookup of a case by name.
 */
#include "model/StockTypes.h"
#include "TypeCaseTable.h"

#include <gtest/gtest.h>

namespace {

using namespace typecases;

TEST(StockTypes, JsonForm)
{
    // An array of quotes, which is why the paths below begin with an index such as "[0]".
    const QJsonValue quotes = fixture("stock_quotes.json");
    const QJsonValue chart = parse(R"({"style": "sparkline", "range": "year"})");
    // Candles may be absent or empty and each form must survive as it is, while spark and percent
    // are required. A quote's price is text but a candle's close is a number, so each is tried
    // with the other's type. Enum names keep their case: "Candlestick" is refused.
    run({
        same<std::vector<StockQuote>>("quotes", quotes),
        same<std::vector<StockQuote>>("quote without candles", without(quotes, "[0].candles")),
        same<std::vector<StockQuote>>("quote with no candles",
                                      with(quotes, "[0].candles", QJsonArray{})),
        missing<std::vector<StockQuote>>("quote without spark", without(quotes, "[1].spark"),
                                         "[1].spark"),
        missing<std::vector<StockQuote>>("quote without percent", without(quotes, "[1].percent"),
                                         "[1].percent"),
        fails<std::vector<StockQuote>>("up as text", with(quotes, "[0].up", "true"), "[0].up"),
        fails<std::vector<StockQuote>>("price as number", with(quotes, "[1].price", 5104.76),
                                       "[1].price"),
        missing<std::vector<StockQuote>>(
            "candle without date", without(quotes, "[0].candles[1].date"), "[0].candles[1].date"),
        fails<std::vector<StockQuote>>("candle close as text",
                                       with(quotes, "[0].candles[0].close", "189.84"),
                                       "[0].candles[0].close"),
        same<StockCandle>(
            "candle", parse(R"({"date": 0.5, "open": 1, "high": 2, "low": 0.5, "close": 1.5})")),

        same<StockChartConfig>("chart settings", chart),
        same<StockChartConfig>("line over a month",
                               parse(R"({"style": "line", "range": "month"})")),
        fails<StockChartConfig>("unknown style", with(chart, "style", "Candlestick"), "style"),
        fails<StockChartConfig>("unknown range", with(chart, "range", "quarter"), "range"),
        missing<StockChartConfig>("settings without range", without(chart, "range"), "range"),
        missing<StockChartConfig>("settings without style", without(chart, "style"), "style"),
    });
}

TEST(StockTypes, CasesAndDefaults)
{
    using enum StockRange;
    // The extra parentheses around the expected vector keep the commas inside its braces from
    // splitting the macro's arguments.
    EXPECT_EQ(json::allCases<StockRange>(),
              (std::vector<StockRange>{hour, day, week, month, year}));
    EXPECT_EQ(json::allCases<StockChartStyle>(),
              (std::vector<StockChartStyle>{StockChartStyle::candlestick, StockChartStyle::line,
                                            StockChartStyle::sparkline}));
    EXPECT_EQ(StockChartConfig::defaultConfig(),
              (StockChartConfig{StockChartStyle::candlestick, StockRange::day}));
    // The lookup gives an optional: a known name yields its case, and an unknown one yields an
    // empty result rather than a default.
    EXPECT_EQ(json::enumFromName<StockRange>(QStringLiteral("week")), StockRange::week);
    EXPECT_FALSE(json::enumFromName<StockChartStyle>(QStringLiteral("bars")));
}

} // namespace
