#include "model/CryptoTypes.h"
#include "TypeTable.h"
#include "model/CryptoCatalog.h"

#include <gtest/gtest.h>

namespace {

using namespace typetable;

std::vector<QString> texts(std::initializer_list<const char*> list)
{
    std::vector<QString> out;
    for (const char* s : list)
        out.push_back(QString::fromUtf8(s));
    return out;
}

TEST(CryptoTypes, JsonForm)
{
    const auto snapshot = as<CryptoSnapshot>();
    const auto config = as<CryptoConfig>();
    const char* file = "crypto_snapshot.json";
    const char* settings =
        R"({"symbol": "eth", "watchlist": ["btc", "SOL"], "range": "day", "interval": "hour"})";
    check({
        same("snapshot", snapshot, file),
        removed("snapshot without watchlist", snapshot, file, "watchlist", Outcome::Reads),
        replaced("snapshot with empty watchlist", snapshot, file, "watchlist", QJsonArray{},
                 Outcome::Reads),
        removed("snapshot without candles", snapshot, file, "candles", Outcome::Fails),
        removed("snapshot without updated", snapshot, file, "updated", Outcome::Fails),
        removed("candle without volume", snapshot, file, "candles[1].volume", Outcome::Fails),
        removed("watch row without name", snapshot, file, "watchlist[1].name", Outcome::Fails),
        replaced("price as text", snapshot, file, "price", "64250.5", Outcome::Fails),
        replaced("unknown range", snapshot, file, "range", "12h", Outcome::Fails),
        replaced("unknown interval", snapshot, file, "interval", "FiveMinutes", Outcome::Fails),
        same("candle", as<CryptoCandle>(),
             R"({"date": 1, "open": 1, "high": 1, "low": 1, "close": 1, "volume": 0})"),
        same("watch row without 24-hour change", as<CryptoWatchQuote>(),
             R"({"symbol": "XYZ", "name": "XYZ", "price": 0.5})"),

        same("settings", config, settings),
        removed("settings without watchlist", config, settings, "watchlist", Outcome::Reads),
        removed("settings without range", config, settings, "range", Outcome::Fails),
        removed("settings without interval", config, settings, "interval", Outcome::Fails),
        removed("settings without symbol", config, settings, "symbol", Outcome::Fails),
        replaced("unknown settings interval", config, settings, "interval", "quarterHour",
                 Outcome::Fails),
        replaced("watchlist as text", config, settings, "watchlist", "btc, eth", Outcome::Fails),
    });
}

TEST(CryptoTypes, Normalize)
{
    const struct {
        const char* typed;
        const char* symbol;
    } cases[] = {
        {"  eth/usd \n", "ETH"},
        {"btc-usd", "BTC"},
        {"sol_usd", "SOL"},
        {"usd", "BTC"},
        {"", "BTC"},
        {" \t", "BTC"},
        {"btcusdusd", "BTCUSD"},
        {"usdt", "USDT"},
        {"a-b_c/d", "ABCD"},
        {"abcdefghijklmnop", "ABCDEFGHIJKL"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CryptoConfig::normalize(QString::fromUtf8(c.typed)), QString::fromUtf8(c.symbol))
            << c.typed;
}

TEST(CryptoTypes, EffectiveValues)
{
    const auto ten =
        texts({"BTC", "ETH", "SOL", "XRP", "DOGE", "ADA", "AVAX", "LINK", "DOT", "LTC"});
    const struct {
        const char* label;
        const char* symbol;
        std::optional<std::vector<QString>> watchlist;
        std::vector<QString> effective;
    } cases[] = {
        {"repeats dropped", "sol", texts({"btc", "BTC", "eth"}), texts({"SOL", "BTC", "ETH"})},
        {"no watchlist", "ada", std::nullopt, texts({"ADA"})},
        {"empty watchlist", "eth", std::vector<QString>{}, texts({"ETH"})},
        {"selected already listed", "btc", texts({"eth", "btc/usd"}), texts({"ETH", "BTC"})},
        {"at most ten", "pepe", ten,
         texts({"PEPE", "BTC", "ETH", "SOL", "XRP", "DOGE", "ADA", "AVAX", "LINK", "DOT"})},
    };
    for (const auto& c : cases) {
        CryptoConfig config;
        config.symbol = QString::fromUtf8(c.symbol);
        config.watchlist = c.watchlist;
        EXPECT_EQ(config.effectiveWatchlist(), c.effective) << c.label;
    }

    const struct {
        CryptoRange range;
        CryptoInterval interval;
        CryptoInterval effective;
    } intervals[] = {
        {CryptoRange::week, CryptoInterval::minute, CryptoInterval::hour},
        {CryptoRange::day, CryptoInterval::fourHours, CryptoInterval::fourHours},
        {CryptoRange::hour, CryptoInterval::fiveMinutes, CryptoInterval::fiveMinutes},
        {CryptoRange::hour, CryptoInterval::day, CryptoInterval::minute},
        {CryptoRange::twelveHours, CryptoInterval::week, CryptoInterval::fiveMinutes},
        {CryptoRange::day, CryptoInterval::minute, CryptoInterval::fifteenMinutes},
        {CryptoRange::month, CryptoInterval::hour, CryptoInterval::fourHours},
        {CryptoRange::year, CryptoInterval::week, CryptoInterval::week},
        {CryptoRange::year, CryptoInterval::fourHours, CryptoInterval::day},
    };
    for (const auto& c : intervals) {
        CryptoConfig config;
        config.range = c.range;
        config.interval = c.interval;
        EXPECT_EQ(config.effectiveInterval(), c.effective)
            << json::enumName(c.range).toStdString() << " "
            << json::enumName(c.interval).toStdString();
    }

    const struct {
        const char* symbol;
        const char* pair;
    } pairs[] = {{"btc", "XBTUSD"}, {"  BTC/USD  ", "XBTUSD"}, {"", "XBTUSD"},
                 {"sol", "SOLUSD"}, {"doge", "DOGEUSD"},       {"ETH-USD", "ETHUSD"}};
    for (const auto& c : pairs) {
        CryptoConfig config;
        config.symbol = QString::fromUtf8(c.symbol);
        EXPECT_EQ(config.krakenPair(), QString::fromUtf8(c.pair)) << c.symbol;
    }
}

TEST(CryptoTypes, StoredSettingsGetNoDefaults)
{
    const auto config = json::decode<CryptoConfig>(
        json::parseBytes(R"({"symbol": "ETH", "range": "day", "interval": "hour"})"));
    EXPECT_FALSE(config.watchlist);
    EXPECT_EQ(config.effectiveWatchlist(), texts({"ETH"}));

    const auto fallback = CryptoConfig::defaultConfig();
    EXPECT_EQ(fallback.symbol, QStringLiteral("BTC"));
    EXPECT_EQ(fallback.watchlist, texts({"BTC", "ETH", "SOL", "XRP", "DOGE"}));
    EXPECT_EQ(fallback.range, CryptoRange::twelveHours);
    EXPECT_EQ(fallback.interval, CryptoInterval::fiveMinutes);
}

TEST(CryptoTypes, RangesAndIntervals)
{
    using enum CryptoInterval;
    const struct {
        CryptoRange range;
        std::vector<CryptoInterval> allowed;
        CryptoInterval fallback;
    } cases[] = {
        {CryptoRange::hour, {minute, fiveMinutes}, minute},
        {CryptoRange::twelveHours, {fiveMinutes, fifteenMinutes, hour}, fiveMinutes},
        {CryptoRange::day, {fiveMinutes, fifteenMinutes, hour, fourHours}, fifteenMinutes},
        {CryptoRange::week, {hour, fourHours}, hour},
        {CryptoRange::month, {fourHours, day}, fourHours},
        {CryptoRange::year, {day, week}, day},
    };
    std::vector<CryptoRange> order;
    for (const auto& c : cases) {
        order.push_back(c.range);
        EXPECT_EQ(allowedIntervals(c.range), c.allowed) << json::enumName(c.range).toStdString();
        EXPECT_EQ(defaultInterval(c.range), c.fallback) << json::enumName(c.range).toStdString();
    }
    EXPECT_EQ(json::allCases<CryptoRange>(), order);
    EXPECT_EQ(json::allCases<CryptoInterval>(),
              (std::vector<CryptoInterval>{minute, fiveMinutes, fifteenMinutes, hour, fourHours,
                                           day, week}));
}

TEST(CryptoTypes, Catalog)
{
    const auto& coins = CryptoCatalog::coins();
    ASSERT_EQ(coins.size(), 24u);
    EXPECT_EQ(coins.front(), (CryptoCatalog::Coin{"BTC", "Bitcoin", "bitcoin"}));
    EXPECT_EQ(coins[3], (CryptoCatalog::Coin{"XRP", "XRP", "ripple"}));
    EXPECT_EQ(coins[6], (CryptoCatalog::Coin{"AVAX", "Avalanche", "avalanche-2"}));
    EXPECT_EQ(coins[13], (CryptoCatalog::Coin{"MATIC", "Polygon", "matic-network"}));
    EXPECT_EQ(coins[22], (CryptoCatalog::Coin{"TON", "Toncoin", "the-open-network"}));
    EXPECT_EQ(coins.back(), (CryptoCatalog::Coin{"PEPE", "Pepe", "pepe"}));

    const auto& symbols = CryptoCatalog::commonSymbols();
    ASSERT_EQ(symbols.size(), coins.size());
    EXPECT_EQ(CryptoCatalog::bySymbol().size(), coins.size()); // no symbol twice
    for (std::size_t i = 0; i < coins.size(); ++i) {
        EXPECT_EQ(symbols[i], coins[i].symbol);
        EXPECT_EQ(CryptoCatalog::bySymbol().value(coins[i].symbol), coins[i]);
    }
    EXPECT_EQ(CryptoCatalog::coin(QStringLiteral(" near\n"))->name,
              QStringLiteral("NEAR Protocol"));
    EXPECT_FALSE(CryptoCatalog::coin(QStringLiteral("XYZ")));
    EXPECT_FALSE(CryptoCatalog::bySymbol().contains(QStringLiteral("btc")));
}

} // namespace
