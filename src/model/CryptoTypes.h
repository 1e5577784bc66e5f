#pragma once

#include "model/JsonCoder.h"
#include "model/PriceCandle.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// The width of one candle.
enum class CryptoInterval { minute, fiveMinutes, fifteenMinutes, hour, fourHours, day, week };
VANTOBEL_JSON_ENUM(CryptoInterval, minute, fiveMinutes, fifteenMinutes, hour, fourHours, day, week)

// The time span of the chart.
enum class CryptoRange { hour, twelveHours, day, week, month, year };
VANTOBEL_JSON_ENUM(CryptoRange, hour, twelveHours, day, week, month, year)

// The candle widths a range offers, in picker order, and the one it falls back to.
const std::vector<CryptoInterval>& allowedIntervals(CryptoRange range);
CryptoInterval defaultInterval(CryptoRange range);

// One candle with the volume traded in it; prices in US dollars.
struct CryptoCandle : PriceCandle {
    double volume = 0;

    template <class V> void codec(V& v)
    {
        PriceCandle::codec(v);
        v.field("volume", volume);
    }
    bool operator==(const CryptoCandle&) const = default;
};

// One watchlist row, identified by its symbol.
struct CryptoWatchQuote {
    QString symbol;
    QString name;
    double price = 0; // US dollars
    std::optional<double> percent24h;

    const QString& id() const { return symbol; }

    template <class V> void codec(V& v)
    {
        v.field("symbol", symbol);
        v.field("name", name);
        v.field("price", price);
        v.field("percent24h", percent24h);
    }
};

// One fetched state of a crypto widget; prices in US dollars.
struct CryptoSnapshot {
    QString symbol; // normalised
    QString pair;   // "BTC / USD"
    double price = 0;
    double open = 0;
    double high = 0;
    double low = 0;
    double change = 0;
    double percent = 0;
    double volume = 0;
    std::vector<CryptoCandle> candles; // oldest first
    std::optional<std::vector<CryptoWatchQuote>> watchlist;
    CryptoRange range = CryptoRange::twelveHours;
    CryptoInterval interval = CryptoInterval::fiveMinutes;
    QDateTime updated;

    template <class V> void codec(V& v)
    {
        v.field("symbol", symbol);
        v.field("pair", pair);
        v.field("price", price);
        v.field("open", open);
        v.field("high", high);
        v.field("low", low);
        v.field("change", change);
        v.field("percent", percent);
        v.field("volume", volume);
        v.field("candles", candles);
        v.field("watchlist", watchlist);
        v.field("range", range);
        v.field("interval", interval);
        v.field("updated", updated);
    }
};

// The settings of one crypto widget. The stored fields hold what the user typed; fetching
// works from the effective values.
struct CryptoConfig {
    QString symbol;
    std::optional<std::vector<QString>> watchlist;
    CryptoRange range = CryptoRange::twelveHours;
    CryptoInterval interval = CryptoInterval::fiveMinutes;

    // What a widget without settings uses: BTC over twelve hours with five-minute candles.
    static CryptoConfig defaultConfig();

    // The canonical symbol of typed text: never empty, at most 12 characters.
    static QString normalize(const QString& text);

    // Normalised, without repeats, the selected coin first when missing, at most 10.
    std::vector<QString> effectiveWatchlist() const;
    // The stored interval when the range offers it, else the range's default.
    CryptoInterval effectiveInterval() const;
    // The exchange's pair name of the selected coin ("XBTUSD" for bitcoin).
    QString krakenPair() const;

    template <class V> void codec(V& v)
    {
        v.field("symbol", symbol);
        v.field("watchlist", watchlist);
        v.field("range", range);
        v.field("interval", interval);
    }
    bool operator==(const CryptoConfig&) const = default;
};
