/*
 * Checks the crypto settings, snapshot and catalog types against tables of inputs and expected
 * results. The JSON cases show which keys may be absent and at which key path decoding fails. The
 * other tests fill in a CryptoConfig and check the values worked out from it: symbols are cleaned
 * up, repeats and overlong lists are cut, and an interval that does not suit the range is
 * replaced. The stored fields keep what was written; the corrections show up in the effective
 * values.
 */
#include "model/CryptoTypes.h"
#include "TypeCaseTable.h"
#include "model/CryptoCatalog.h"

#include <gtest/gtest.h>

namespace {

using namespace typecases;

TEST(CryptoTypes, JsonForm)
{
    const QJsonValue snapshot = fixture("crypto_snapshot.json");
    // The mixed case matters: the round trip has to give back "eth" and "SOL" exactly as written,
    // so decoding must not normalize symbols.
    const QJsonValue settings = parse(
        R"({"symbol": "eth", "watchlist": ["btc", "SOL"], "range": "day", "interval": "hour"})");
    // A path such as "candles[1].volume" shows that a failure inside a list names the element's
    // position as well as the key. The watchlist may be absent or empty, and the two stay distinct
    // after a round trip. A price given as text is refused, not converted to a number.
    run({
        same<CryptoSnapshot>("snapshot", snapshot),
        same<CryptoSnapshot>("snapshot without watchlist", without(snapshot, "watchlist")),
        same<CryptoSnapshot>("snapshot with empty watchlist",
                             with(snapshot, "watchlist", QJsonArray{})),
        missing<CryptoSnapshot>("snapshot without candles", without(snapshot, "candles"),
                                "candles"),
        missing<CryptoSnapshot>("snapshot without updated", without(snapshot, "updated"),
                                "updated"),
        missing<CryptoSnapshot>("candle without volume", without(snapshot, "candles[1].volume"),
                                "candles[1].volume"),
        missing<CryptoSnapshot>("watch row without name", without(snapshot, "watchlist[1].name"),
                                "watchlist[1].name"),
        fails<CryptoSnapshot>("price as text", with(snapshot, "price", "64250.5"), "price"),
        fails<CryptoSnapshot>("unknown range", with(snapshot, "range", "12h"), "range"),
        fails<CryptoSnapshot>("unknown interval", with(snapshot, "interval", "FiveMinutes"),
                              "interval"),
        same<CryptoCandle>(
            "candle",
            parse(R"({"date": 1, "open": 1, "high": 1, "low": 1, "close": 1, "volume": 0})")),
        same<CryptoWatchQuote>("watch row without 24-hour change",
                               parse(R"({"symbol": "XYZ", "name": "XYZ", "price": 0.5})")),

        same<CryptoConfig>("settings", settings),
        same<CryptoConfig>("settings without watchlist", without(settings, "watchlist")),
        missing<CryptoConfig>("settings without range", without(settings, "range"), "range"),
        missing<CryptoConfig>("settings without interval", without(settings, "interval"),
                              "interval"),
        missing<CryptoConfig>("settings without symbol", without(settings, "symbol"), "symbol"),
        fails<CryptoConfig>("unknown settings interval", with(settings, "interval", "quarterHour"),
                            "interval"),
        fails<CryptoConfig>("watchlist as text", with(settings, "watchlist", "btc, eth"),
                            "watchlist"),
    });
}

TEST(CryptoTypes, Normalize)
{
    // The results fit this order: trim and uppercase, drop separators, take off one trailing USD,
    // cut to 12 characters, and use BTC if nothing is left. So "  eth/usd " becomes ETHUSD and
    // then ETH, while "usd" ends up empty and gives BTC. "btcusdusd" loses just one USD, and
    // "usdt" keeps its letters because USD is not at its end.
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
    // Ten different symbols without PEPE. Selecting PEPE puts it in front and makes eleven, so the
    // last one, LTC, falls off.
    const auto ten =
        texts({"BTC", "ETH", "SOL", "XRP", "DOGE", "ADA", "AVAX", "LINK", "DOT", "LTC"});
    // The selected symbol goes first unless the list already holds it, in which case the list
    // keeps its own order: "btc" with "eth" and "btc/usd" gives ETH, BTC. Symbols are compared
    // after normalizing, which is why "btc" and "BTC" count as a repeat.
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

    // An interval allowed for the range is kept; any other gives way to the default of that range,
    // not to the nearest allowed one. An hour with daily candles therefore becomes minute,
    // although fiveMinutes is also allowed and closer.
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

    // The pair is the normalized symbol followed by USD, with BTC written as XBT. "ETH-USD" loses
    // its suffix first, so USD is not doubled, and an empty symbol counts as BTC.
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
    // An absent watchlist stays unset after decoding and is not filled with the five coins of
    // defaultConfig, so the effective list is the selected symbol alone.
    EXPECT_FALSE(config.watchlist);
    EXPECT_EQ(config.effectiveWatchlist(), texts({"ETH"}));

    const auto fallback = CryptoConfig::defaultConfig();
    EXPECT_EQ(fallback.symbol, QStringLiteral("BTC"));
    EXPECT_EQ(fallback.watchlist, texts({"BTC", "ETH", "SOL", "XRP", "DOGE"}));
    // These two must suit each other: fiveMinutes is also the default interval for twelveHours, so
    // effectiveInterval leaves it as it is.
    EXPECT_EQ(fallback.range, CryptoRange::twelveHours);
    EXPECT_EQ(fallback.interval, CryptoInterval::fiveMinutes);
}

TEST(CryptoTypes, RangesAndIntervals)
{
    using enum CryptoInterval;
    // Each fallback has to be in its own allowed list, or a replaced interval would itself be
    // unsuitable. It need not be the first entry: day allows fiveMinutes but falls back to
    // fifteenMinutes.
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
    // Collects the ranges in row order for the comparison with allCases below. The rows must
    // follow the order of the enumeration, and a range added without a row here makes that
    // comparison fail.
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
    // Ends the test on a wrong count, before the fixed positions below, up to 22, are read.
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
    // The coin lookup cleans up its argument, so " near\n" finds NEAR. The map takes keys as they
    // stand, which is why "btc" is not found in it below.
    EXPECT_EQ(CryptoCatalog::coin(QStringLiteral(" near\n"))->name,
              QStringLiteral("NEAR Protocol"));
    // An unknown symbol gives no coin here; there is no fallback to BTC as there is for an empty
    // symbol in normalize.
    EXPECT_FALSE(CryptoCatalog::coin(QStringLiteral("XYZ")));
    EXPECT_FALSE(CryptoCatalog::bySymbol().contains(QStringLiteral("btc")));
}

} // namespace
