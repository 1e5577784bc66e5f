#pragma once

#include "model/JsonCoder.h"
#include "model/PriceCandle.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// A markets chart bar.
using StockCandle = PriceCandle;

// The regular trading session of a day's chart: from the opening bell to the close, as the
// chart provider gives it. Pre- and post-market trading lies outside it.
struct StockSession {
    QDateTime open;
    QDateTime close;

    template <class V> void codec(V& v)
    {
        v.field("open", open);
        v.field("close", close);
    }
    bool operator==(const StockSession&) const = default;
};

// One row of the markets tile, identified by its symbol. Prices are display texts.
struct StockQuote {
    QString symbol;
    QString name;
    QString price;
    QString change;
    QString percent;
    bool up = false;
    std::vector<double> spark; // closing prices, left to right
    std::optional<std::vector<StockCandle>> candles;
    // The session the candles of a day's chart belong to; absent for other ranges and when
    // the provider gave none.
    std::optional<StockSession> session;

    const QString& id() const { return symbol; }

    template <class V> void codec(V& v)
    {
        v.field("symbol", symbol);
        v.field("name", name);
        v.field("price", price);
        v.field("change", change);
        v.field("percent", percent);
        v.field("up", up);
        v.field("spark", spark);
        v.field("candles", candles);
        v.field("session", session);
    }
};

// The time span of the chart.
enum class StockRange { hour, day, week, month, year };
VANTOBEL_JSON_ENUM(StockRange, hour, day, week, month, year)

// How each quote row draws its chart.
enum class StockChartStyle { candlestick, line, sparkline };
VANTOBEL_JSON_ENUM(StockChartStyle, candlestick, line, sparkline)

// The chart settings of one markets widget.
struct StockChartConfig {
    StockChartStyle style = StockChartStyle::candlestick;
    StockRange range = StockRange::day;

    // What a widget without chart settings uses: candlesticks over one day.
    static StockChartConfig defaultConfig()
    {
        return {StockChartStyle::candlestick, StockRange::day};
    }

    template <class V> void codec(V& v)
    {
        v.field("style", style);
        v.field("range", range);
    }
    bool operator==(const StockChartConfig&) const = default;
};
