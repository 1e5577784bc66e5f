/*
 * Runs CryptoService::fetch against a local fixture server that takes the place of the Kraken and
 * CoinGecko APIs. Candles from the OHLC route give the snapshot its price and figures, while the
 * ticker and markets routes fill in the watchlist rows. A test builds an Exchanges, replaces the
 * routes it is about before fetching, and passes a clock that stands still so that the time window
 * is known. A failing candle request fails the whole fetch, whereas a failing price source costs
 * only its own figures.
 */
#include "services/CryptoService.h"

#include "model/JsonCoder.h"
#include "services/ServiceError.h"

#include "FixtureServer.h"
#include "TempHome.h"

#include <QJsonObject>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

using Response = FixtureServer::Response;

namespace {

// 12:00 UTC on 20 March 2024, the moment the OHLC fixture was taken.
const qint64 nowSeconds = 1710936000;
const QDateTime now = QDateTime::fromSecsSinceEpoch(nowSeconds, Qt::UTC);
const CryptoService::Clock fixedClock = [] { return now; };

const std::string ohlcPath = "/kraken/0/public/OHLC";
const std::string tickerPath = "/kraken/0/public/Ticker";
const std::string marketsPath = "/gecko/api/v3/coins/markets";

Response body(const std::string& text, int status = 200)
{
    Response r;
    r.status = status;
    r.body = text;
    return r;
}

Response fixture(const QString& name)
{
    return body(FixtureServer::fixture("crypto/" + name).toStdString());
}

// Points both hosts at the server and gives all three routes a good answer. Tests that loop over
// cases build one per case, which keeps the recorded requests apart.
struct Exchanges {
    FixtureServer server;
    TempHome home;
    Exchanges()
    {
        home.setHosts(
            QJsonObject{{"kraken", server.url("/kraken")}, {"coinGecko", server.url("/gecko")}});
        server.route(ohlcPath, fixture("ohlc-xbtusd.json"));
        server.route(tickerPath, fixture("ticker.json"));
        server.route(marketsPath, fixture("markets.json"));
    }
    // A missing or repeated request is reported without ending the test, so an empty list must
    // yield a blank Request: front() on it would be undefined. The fatal ASSERT macros cannot be
    // used here, as they need a function returning void.
    FixtureServer::Request only(const std::string& path) const
    {
        const auto list = server.requests(path);
        EXPECT_EQ(list.size(), 1u) << path;
        return list.empty() ? FixtureServer::Request{} : list.front();
    }
};

// A watchlist of nullopt means that none is configured. The default range and interval give a
// window of 43200 seconds in candles of 300.
CryptoConfig config(const QString& symbol, std::optional<std::vector<QString>> watchlist,
                    CryptoRange range = CryptoRange::twelveHours,
                    CryptoInterval interval = CryptoInterval::fiveMinutes)
{
    CryptoConfig c;
    c.symbol = symbol;
    c.watchlist = std::move(watchlist);
    c.range = range;
    c.interval = interval;
    return c;
}

QDateTime at(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

// The expected figures of one watchlist row. A price of 0 stands for no known price, while an
// unknown 24-hour change is nullopt and so differs from a change of zero.
struct Row {
    QString symbol;
    QString name;
    double price;
    std::optional<double> percent24h;
};

// Rows must match in number and order. The two fatal checks guard the dereference and the
// indexing, but they leave only this helper; the calling test goes on. Prices are compared
// exactly, without a tolerance.
void expectRows(const CryptoSnapshot& snapshot, const std::vector<Row>& rows)
{
    ASSERT_TRUE(snapshot.watchlist.has_value());
    ASSERT_EQ(snapshot.watchlist->size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const CryptoWatchQuote& got = (*snapshot.watchlist)[i];
        SCOPED_TRACE(rows[i].symbol.toStdString());
        EXPECT_EQ(got.symbol, rows[i].symbol);
        EXPECT_EQ(got.name, rows[i].name);
        EXPECT_EQ(got.price, rows[i].price);
        EXPECT_EQ(got.percent24h, rows[i].percent24h);
    }
}

} // namespace

TEST(CryptoService, SelectedCoinCandlesInTheWindowSortedByTime)
{
    Exchanges x;

    const CryptoSnapshot snapshot =
        CryptoService::fetch(config(" btc/usd ", std::nullopt), fixedClock);

    // The symbol is trimmed, put in upper case and freed of its "/usd", and BTC is sent as XBT.
    // The start is 43800 seconds back: 43200 for twelve hours plus two candles of 300.
    const auto ohlc = x.only(ohlcPath);
    EXPECT_EQ(ohlc.target.substr(ohlc.target.find('?')),
              "?pair=XBTUSD&interval=5&since=" + std::to_string(nowSeconds - 43800));

    EXPECT_EQ(snapshot.symbol, "BTC");
    EXPECT_EQ(snapshot.pair, "BTC / USD");
    // The candle before the twelve-hour window is dropped, the one on its edge kept.
    EXPECT_EQ(snapshot.candles, (std::vector<CryptoCandle>{
                                    {at(1710892800), 67000.0, 67100.0, 66950.1, 67050.0, 12.5},
                                    {at(1710893100), 67050.0, 67300.0, 66800.0, 67250.0, 2.25},
                                    {at(1710935700), 67400.0, 67650.0, 67380.5, 67600.0, 4.75},
                                }));
    // The price is the last close, the open is the first candle's, and high and low are the
    // extremes of the kept candles. Volume is 12.5 + 2.25 + 4.75 = 19.5, the change 67600 - 67000
    // = 600, and the percentage that change over the open, about 0.896.
    EXPECT_EQ(snapshot.price, 67600.0);
    EXPECT_EQ(snapshot.open, 67000.0);
    EXPECT_EQ(snapshot.high, 67650.0);
    EXPECT_EQ(snapshot.low, 66800.0);
    EXPECT_EQ(snapshot.volume, 19.5);
    EXPECT_EQ(snapshot.change, 600.0);
    EXPECT_DOUBLE_EQ(snapshot.percent, 600.0 / 67000.0 * 100);
    EXPECT_EQ(snapshot.range, CryptoRange::twelveHours);
    EXPECT_EQ(snapshot.interval, CryptoInterval::fiveMinutes);
    EXPECT_EQ(snapshot.updated, now);
    // Without a watchlist the selected coin is the only row, at the candles' price.
    expectRows(snapshot, {{"BTC", "Bitcoin", 67600.0, 1.21543}});
}

TEST(CryptoService, IntervalsWithoutAPriceAreGapsNotZeros)
{
    Exchanges x;
    x.server.route(ohlcPath, fixture("ohlc-gaps.json"));

    const CryptoSnapshot snapshot = CryptoService::fetch(config("BTC", std::nullopt), fixedClock);

    // The null and the zero intervals are left out; a quiet interval at one price stays.
    EXPECT_EQ(snapshot.candles, (std::vector<CryptoCandle>{
                                    {at(1710932700), 67000.0, 67100.0, 66950.0, 67050.0, 1.5},
                                    {at(1710933600), 67050.0, 67050.0, 67050.0, 67050.0, 0},
                                    {at(1710933900), 67050.0, 67200.0, 67000.0, 67150.0, 2},
                                }));
    // A zero interval let through would pull the low down to 0.
    EXPECT_EQ(snapshot.low, 66950.0);
    EXPECT_EQ(snapshot.open, 67000.0);
}

TEST(CryptoService, OHLCStartsTwoCandlesBeforeTheWindow)
{
    struct Case {
        CryptoRange range;
        CryptoInterval interval;
        qint64 extraMs; // past the whole second
        std::string intervalText;
        // The range plus two intervals before now, in whole seconds. A year of daily candles gives
        // (365 + 2) * 86400 = 31708800, an hour of minute candles 3600 + 120 = 3720.
        qint64 since;
        // The interval really used, which differs from the requested one when the range does not
        // offer that.
        CryptoInterval effective;
        // How many of the fixture's candles lie in the window. With 999 ms extra it starts at
        // 1710892800.999, so the candle stamped 1710892800 falls out and two remain instead of
        // three.
        std::size_t kept;
    };
    const Case cases[] = {
        {CryptoRange::year, CryptoInterval::day, 0, "1440", nowSeconds - 31708800,
         CryptoInterval::day, 4},
        // the fraction is dropped from "since" but not from the window's start, which now
        // lies just after the candle on the edge
        {CryptoRange::twelveHours, CryptoInterval::fiveMinutes, 999, "5", nowSeconds - 43800,
         CryptoInterval::fiveMinutes, 2},
        // a day's candles are not offered for an hour: it falls back to minutes
        {CryptoRange::hour, CryptoInterval::day, 0, "1", nowSeconds - 3720, CryptoInterval::minute,
         1},
        {CryptoRange::week, CryptoInterval::fourHours, 0, "240", nowSeconds - 604800 - 28800,
         CryptoInterval::fourHours, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(json::enumName(c.range).toStdString());
        Exchanges x;
        const QDateTime moment = now.addMSecs(c.extraMs);

        const CryptoSnapshot snapshot = CryptoService::fetch(
            config("BTC", std::nullopt, c.range, c.interval), [&] { return moment; });

        const auto ohlc = x.only(ohlcPath);
        EXPECT_EQ(ohlc.param("pair"), "XBTUSD");
        EXPECT_EQ(ohlc.param("interval"), c.intervalText);
        EXPECT_EQ(ohlc.param("since"), std::to_string(c.since));
        EXPECT_EQ(snapshot.interval, c.effective);
        EXPECT_EQ(snapshot.range, c.range);
        EXPECT_EQ(snapshot.candles.size(), c.kept);
    }
}

TEST(CryptoService, FailuresOfTheSelectedCoin)
{
    const std::string candle = R"([1710935700,"1.0","2.0","0.5","1.5","1.2","10.0",5])";
    struct Case {
        const char* label;
        Response answer;
        std::function<void()> expectThrown;
    };
    // The returned check uses a bare throw to get at the exception being handled, so it may run
    // only inside a catch block; elsewhere the program would terminate. An exception of another
    // type escapes it and fails the test. It captures copies because it outlives the parameters of
    // this call.
    auto serviceError = [](ServiceError::Case errorCase, QString message) {
        return [=] {
            try {
                throw;
            } catch (const ServiceError& e) {
                EXPECT_EQ(e.errorCase(), errorCase);
                EXPECT_EQ(e.errorDescription(), message);
            }
        };
    };
    auto decodeError = [](QString message) {
        return [=] {
            try {
                throw;
            } catch (const json::DecodeError& e) {
                EXPECT_EQ(e.message(), message);
            }
        };
    };
    // Bad statuses, reported errors and answers without a usable candle end as a ServiceError;
    // wrong types or shapes end as a DecodeError. In the window case the only candle, at
    // 1710800000, lies before the start at 1710892800, so the result counts as empty.
    const Case cases[] = {
        {"two error texts",
         body(R"({"error":["EQuery:Unknown asset pair","EGeneral:Invalid arguments"]})"),
         serviceError(ServiceError::Case::message,
                      "Unknown asset pair \u00B7 EGeneral:Invalid arguments")},
        {"only the cursor", body(R"({"error":[],"result":{"last":1710935700}})"),
         serviceError(ServiceError::Case::empty, "No data available right now.")},
        {"no result", body(R"({"error":[]})"),
         serviceError(ServiceError::Case::empty, "No data available right now.")},
        {"all before the window",
         body(R"({"error":[],"result":{"XXBTZUSD":[[1710800000,"1","2","0.5","1.5","1","1",1]]}})"),
         serviceError(ServiceError::Case::empty, "No data available right now.")},
        {"bad status", body("{}", 502),
         serviceError(ServiceError::Case::badStatus, "Server returned 502.")},
        {"text that is no number",
         body(
             R"({"error":[],"result":{"XXBTZUSD":[[1710935700,"1.0","abc","0.5","1.5","1","1",1]]}})"),
         decodeError("Expected a numeric string")},
        {"number where text belongs",
         body(R"({"error":[],"result":{"XXBTZUSD":[[1710935700,1.0,"2","0.5","1.5","1","1",1]]}})"),
         decodeError("Expected a string but found a number.")},
        {"seven elements",
         body(R"({"error":[],"result":{"XXBTZUSD":[[1710935700,"1","2","0.5","1.5","1","1"]]}})"),
         decodeError("Expected 8 elements but found 7.")},
        {"member neither cursor nor candles",
         body(R"({"error":[],"result":{"XXBTZUSD":[)" + candle + R"(],"last":"soon"}})"),
         decodeError("Expected an array but found a string.")},
        {"no error list", body(R"({"result":{"XXBTZUSD":[)" + candle + "]}}"),
         decodeError("No value for key \"error\".")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Exchanges x;
        x.server.route(ohlcPath, c.answer);
        try {
            CryptoService::fetch(config("BTC", std::nullopt), fixedClock);
            ADD_FAILURE() << "expected a failure";
        } catch (...) {
            c.expectThrown();
        }
    }
}

TEST(CryptoService, AFailedCandleRequestEndsTheFetchAtOnce)
{
    using namespace std::chrono_literals;
    Exchanges x;
    x.server.route(ohlcPath, body("{}", 503));
    // Both price sources answer only after five seconds. A fetch that waited for them would
    // overrun the two-second limit below, so staying under it shows that the 503 is passed on at
    // once. The time is read before x is destroyed, which keeps the teardown out of it.
    for (const std::string& path : {tickerPath, marketsPath}) {
        Response slow = fixture(path == tickerPath ? "ticker.json" : "markets.json");
        slow.delay = 5000ms;
        x.server.route(path, slow);
    }
    const auto begun = std::chrono::steady_clock::now();
    try {
        CryptoService::fetch(config("BTC", std::vector<QString>{"BTC", "ETH"}), fixedClock);
        ADD_FAILURE() << "expected a failure";
    } catch (const ServiceError& e) {
        EXPECT_EQ(e.errorDescription(), "Server returned 503.");
    }
    EXPECT_LT(std::chrono::steady_clock::now() - begun, 2s);
}

TEST(CryptoService, WatchlistMergesExchangePricesWithCoinGeckoRows)
{
    Exchanges x;
    x.server.route(tickerPath, [](const FixtureServer::Request&) {
        // KSM is listed on the exchange but missing from the coin catalog.
        QByteArray text = FixtureServer::fixture("crypto/ticker.json");
        // Inserts KSMUSD by rewriting the opening of the XDGUSD entry, so the fixture must hold
        // that text exactly as written here. Otherwise nothing is inserted and the KSM row has no
        // price.
        text.replace(R"("XDGUSD": {)", R"("KSMUSD": {"c": ["28.41000", "1.2"], "o": "27.9"},
    "XDGUSD": {)");
        return body(text.toStdString());
    });

    const CryptoSnapshot snapshot = CryptoService::fetch(
        config("sol", std::vector<QString>{"btc", "ETH", "doge", "ksm", "SOL"}), fixedClock);

    // One ticker request covers the whole watchlist in its own order, KSM included. CoinGecko is
    // asked by catalog id, so KSM, which has none, is missing from the ids.
    EXPECT_EQ(x.only(tickerPath).param("pair"), "XBTUSD,ETHUSD,DOGEUSD,KSMUSD,SOLUSD");
    const auto markets = x.only(marketsPath);
    EXPECT_EQ(markets.target.substr(markets.target.find('?')),
              "?vs_currency=usd&ids=bitcoin,ethereum,dogecoin,solana"
              "&price_change_percentage=24h&per_page=250&page=1&sparkline=false");
    EXPECT_EQ(x.server.requests().size(), 3u);

    expectRows(snapshot, {
                             {"BTC", "Bitcoin", 67590.1, 1.21543},
                             {"ETH", "Ethereum", 3510.05, -0.99041}, // the first row of an id
                             {"DOGE", "Dogecoin", 0.12495, std::nullopt},
                             {"KSM", "KSM", 28.41, std::nullopt},
                             {"SOL", "Solana", 67600.0, std::nullopt}, // the candles' close
                         });
}

TEST(CryptoService, AFailingPriceSourceOnlyEmptiesItsFigures)
{
    struct Case {
        const char* label;
        Response markets;
        Response ticker;
        std::vector<Row> rows;
    };
    const Response failing = body("{}", 500);
    // BTC is selected but not on the watchlist, so its row is put in front, priced from the
    // candles in each case. The other rows take the ticker's price, then CoinGecko's, then 0: ETH
    // is 3510.05 with the ticker, 3508.77 without it, and 0 with both down. Percentages come only
    // from CoinGecko, while the names survive its failure.
    const Case cases[] = {
        {"CoinGecko down",
         failing,
         fixture("ticker.json"),
         {{"BTC", "Bitcoin", 67600.0, std::nullopt},
          {"ETH", "Ethereum", 3510.05, std::nullopt},
          {"DOGE", "Dogecoin", 0.12495, std::nullopt},
          {"PEPE", "Pepe", 0, std::nullopt}}},
        {"a market without a price",
         body(R"([{"id":"ethereum","name":"Ethereum","current_price":3500.5},
                  {"id":"dogecoin","name":"Dogecoin","current_price":null}])"),
         fixture("ticker.json"),
         {{"BTC", "Bitcoin", 67600.0, std::nullopt},
          {"ETH", "Ethereum", 3510.05, std::nullopt},
          {"DOGE", "Dogecoin", 0.12495, std::nullopt},
          {"PEPE", "Pepe", 0, std::nullopt}}},
        {"exchange error list",
         fixture("markets.json"),
         body(R"({"error":["EGeneral:Too many requests"]})"),
         {{"BTC", "Bitcoin", 67600.0, 1.21543},
          {"ETH", "Ethereum", 3508.77, -0.99041},
          {"DOGE", "Dogecoin", 0.124879, std::nullopt},
          {"PEPE", "Pepe", 0, std::nullopt}}},
        {"both down",
         failing,
         body("not json"),
         {{"BTC", "Bitcoin", 67600.0, std::nullopt},
          {"ETH", "Ethereum", 0, std::nullopt},
          {"DOGE", "Dogecoin", 0, std::nullopt},
          {"PEPE", "Pepe", 0, std::nullopt}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Exchanges x;
        x.server.route(marketsPath, c.markets);
        x.server.route(tickerPath, c.ticker);

        const CryptoSnapshot snapshot = CryptoService::fetch(
            config("BTC", std::vector<QString>{"ETH", "DOGE", "PEPE"}), fixedClock);

        EXPECT_EQ(snapshot.price, 67600.0);
        expectRows(snapshot, c.rows);
    }
}

TEST(CryptoService, TickerPrefersThePairAskedForOverNamesHoldingItsCode)
{
    Exchanges x;
    // With CoinGecko failing, only the ticker can price the coins that are not selected, so a
    // wrong match shows in the row. XBTUSDC contains XBTUSD and ETHWUSD contains ETH: taking the
    // first name that holds the code would give BTC 67012 and ETH 3.105. ETHW must still find its
    // own pair, and the number under "last" must not break the decoding.
    x.server.route(marketsPath, body("{}", 404));
    // Walked in name order, ETHWUSD comes before XETHZUSD and XBTUSDC before XXBTZUSD.
    x.server.route(tickerPath, body(R"({"error":[],"result":{
        "ADAUSD":{"c":["n/a","1"]},
        "ETHWUSD":{"c":["3.10500","12"]},
        "XBTUSDC":{"c":["67012.00000","0.1"]},
        "XETHZUSD":{"c":["3510.05000","0.05"]},
        "XXBTZUSD":{"c":["67590.10000","0.001"]},
        "XXDGZUSD":{"c":[]},
        "last":1710935700}})"));

    const CryptoSnapshot snapshot = CryptoService::fetch(
        config("SOL", std::vector<QString>{"SOL", "BTC", "ETH", "ETHW", "ADA", "DOGE"}),
        fixedClock);

    expectRows(snapshot, {
                             {"SOL", "Solana", 67600.0, std::nullopt},
                             {"BTC", "Bitcoin", 67590.1, std::nullopt},
                             {"ETH", "Ethereum", 3510.05, std::nullopt},
                             {"ETHW", "ETHW", 3.105, std::nullopt},
                             {"ADA", "Cardano", 0, std::nullopt},   // no number in its ticker
                             {"DOGE", "Dogecoin", 0, std::nullopt}, // an empty last trade
                         });
}
