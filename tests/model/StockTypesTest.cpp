#include "model/StockTypes.h"
#include "TypeTable.h"

#include <gtest/gtest.h>

namespace {

using namespace typetable;

TEST(StockTypes, JsonForm)
{
    const auto quotes = as<std::vector<StockQuote>>();
    const auto config = as<StockChartConfig>();
    const char* file = "stock_quotes.json";
    const char* chart = R"({"style": "sparkline", "range": "year"})";
    check({
        same("quotes", quotes, file),
        removed("quote without candles", quotes, file, "[0].candles", Outcome::Reads),
        replaced("quote with no candles", quotes, file, "[0].candles", QJsonArray{},
                 Outcome::Reads),
        removed("quote without spark", quotes, file, "[1].spark", Outcome::Fails),
        removed("quote without percent", quotes, file, "[1].percent", Outcome::Fails),
        replaced("up as text", quotes, file, "[0].up", "true", Outcome::Fails),
        replaced("price as number", quotes, file, "[1].price", 5104.76, Outcome::Fails),
        removed("candle without date", quotes, file, "[0].candles[1].date", Outcome::Fails),
        replaced("candle close as text", quotes, file, "[0].candles[0].close", "189.84",
                 Outcome::Fails),
        same("candle", as<StockCandle>(),
             R"({"date": 0.5, "open": 1, "high": 2, "low": 0.5, "close": 1.5})"),

        same("chart settings", config, chart),
        same("line over a month", config, R"({"style": "line", "range": "month"})"),
        replaced("unknown style", config, chart, "style", "Candlestick", Outcome::Fails),
        replaced("unknown range", config, chart, "range", "quarter", Outcome::Fails),
        removed("settings without range", config, chart, "range", Outcome::Fails),
        removed("settings without style", config, chart, "style", Outcome::Fails),
    });
}

TEST(StockTypes, CasesAndDefaults)
{
    using enum StockRange;
    EXPECT_EQ(json::allCases<StockRange>(),
              (std::vector<StockRange>{hour, day, week, month, year}));
    EXPECT_EQ(json::allCases<StockChartStyle>(),
              (std::vector<StockChartStyle>{StockChartStyle::candlestick, StockChartStyle::line,
                                            StockChartStyle::sparkline}));
    EXPECT_EQ(StockChartConfig::defaultConfig(),
              (StockChartConfig{StockChartStyle::candlestick, StockRange::day}));
    EXPECT_EQ(json::enumFromName<StockRange>(QStringLiteral("week")), StockRange::week);
    EXPECT_FALSE(json::enumFromName<StockChartStyle>(QStringLiteral("bars")));
}

} // namespace
