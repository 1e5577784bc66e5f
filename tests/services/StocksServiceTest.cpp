/*
 * Runs StocksService::fetch against a FixtureServer that plays a quote host and two chart hosts,
 * then checks both the returned quotes and the requests that were made. Markets points the three
 * service names at path prefixes of one server, so a handler tells the hosts apart by path; a test
 * installs its handler, fetches, and reads the recorded requests afterwards. A quote comes from a
 * /nasdaq info request, and its chart is looked for at /y1, then at /y2, then in the /nasdaq chart
 * series. The clock passed to fetch is fixed, which keeps the dates in requests predictable.
 */
#include "services/StocksService.h"

#include "model/JsonCoder.h"
#include "services/NetError.h"
#include "services/ServiceError.h"

#include "FixtureServer.h"
#include "TempHome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <optional>
#include <set>

using Request = FixtureServer::Request;
using Response = FixtureServer::Response;

namespace {

// The day of chartBody's first timestamp, ninety minutes after the session used below ends at
// 20:00 UTC.
const QDateTime now(QDate(2024, 3, 20), QTime(21, 30), QTimeZone::utc());
const StocksService::Clock fixedClock = [] { return now; };

Response body(const QByteArray& bytes, int status = 200)
{
    Response r;
    r.status = status;
    r.body = bytes.toStdString();
    return r;
}

Response fixture(const QString& name)
{
    return body(FixtureServer::fixture("stocks/" + name));
}

// The body is valid JSON, so a test with this answer does not depend on a parse error.
Response failure(int status)
{
    return body("{}", status);
}

// A chart answer of `count` well-formed five-minute candles; `base` tells answers apart.
QByteArray chartBody(int count, double base = 100)
{
    QJsonArray timestamps, open, high, low, close;
    // With base 100 the first candle, at 13:30 UTC, has open 100, high 101, low 99 and close
    // 100.5. High and low enclose the other two, and a base above 1 keeps every price positive, so
    // no position is dropped as unusable.
    for (int i = 0; i < count; ++i) {
        timestamps.append(qint64(1710941400) + i * 300);
        open.append(base + i);
        high.append(base + i + 1);
        low.append(base + i - 1);
        close.append(base + i + 0.5);
    }
    // The arrays run in parallel: position i of each belongs to timestamps[i], so all of them must
    // have the same length.
    const QJsonObject quote{{"open", open}, {"high", high}, {"low", low}, {"close", close}};
    const QJsonObject result{{"timestamp", timestamps},
                             {"indicators", QJsonObject{{"quote", QJsonArray{quote}}}}};
    return QJsonDocument(QJsonObject{{"chart", QJsonObject{{"result", QJsonArray{result}}}}})
        .toJson();
}

// An absent optional leaves its key out altogether instead of writing null or an empty text, which
// lets a test see what fetch puts in place of a missing field.
QByteArray infoBody(const QString& symbol, std::optional<QString> companyName,
                    std::optional<QString> netChange, std::optional<QString> percent,
                    std::optional<QString> indicator, const QString& price = "$10.00")
{
    // The price is always written, so the answer still counts as a quote when all the optional
    // fields are absent.
    QJsonObject primary{{"lastSalePrice", price}};
    if (netChange)
        primary.insert("netChange", *netChange);
    if (percent)
        primary.insert("percentageChange", *percent);
    if (indicator)
        primary.insert("deltaIndicator", *indicator);
    QJsonObject data{{"symbol", symbol}, {"primaryData", primary}};
    if (companyName)
        data.insert("companyName", *companyName);
    return QJsonDocument(QJsonObject{{"data", data}}).toJson();
}

// The symbol of a Nasdaq path ("/nasdaq/api/quote/AAPL/info"), decoded.
std::string nasdaqSymbol(const Request& r)
{
    // A path shorter than the prefix would make substr throw std::out_of_range, so callers test
    // isInfo first.
    const std::string prefix = "/nasdaq/api/quote/";
    const std::string rest = r.path.substr(prefix.size());
    // The last slash ends the symbol, not the first: a decoded symbol can hold a slash itself, as
    // in "A/B?C&D/info".
    return rest.substr(0, rest.rfind('/'));
}

// Info and chart-series requests go to the same prefix, so the last path segment has to tell them
// apart.
bool isInfo(const Request& r)
{
    return r.path.starts_with("/nasdaq/") && r.path.ends_with("/info");
}
bool isSpark(const Request& r)
{
    return r.path.starts_with("/nasdaq/") && r.path.ends_with("/chart");
}
bool isPrimary(const Request& r)
{
    return r.path.starts_with("/y1/v8/finance/chart/");
}
bool isSecondary(const Request& r)
{
    return r.path.starts_with("/y2/v8/finance/chart/");
}

// Keeps the server and the temporary home alive together while a test fetches. Tests that loop
// over cases and count requests build a new one in each pass, so the counts start afresh.
struct Markets {
    FixtureServer server;
    TempHome home;
    Markets()
    {
        home.setHosts(QJsonObject{{"nasdaq", server.url("/nasdaq")},
                                  {"yahooFinance", server.url("/y1")},
                                  {"yahooFinanceSecondary", server.url("/y2")}});
    }
    void answer(FixtureServer::Handler handler) { server.fallback(std::move(handler)); }

    // Keeps the order of server.requests(), on which the check of "5m" before "1m" relies. The
    // parameter is a plain function pointer, so a lambda with captures does not fit.
    std::vector<Request> requests(bool (*kind)(const Request&)) const
    {
        std::vector<Request> out;
        for (const Request& r : server.requests())
            if (kind(r))
                out.push_back(r);
        return out;
    }
};

std::vector<QString> symbolsOf(const std::vector<StockQuote>& quotes)
{
    std::vector<QString> out;
    for (const auto& q : quotes)
        out.push_back(q.symbol);
    return out;
}

std::vector<double> closes(const std::vector<StockCandle>& candles)
{
    std::vector<double> out;
    for (const auto& c : candles)
        out.push_back(c.close);
    return out;
}

QDateTime utc(int h, int m)
{
    return QDateTime(QDate(2024, 3, 20), QTime(h, m), QTimeZone::utc());
}

} // namespace

// The order follows the input, not the arrival of answers. Trimmed, upper-cased and without its
// blank entries the list reads AAPL, ZZZZ, MSFT, AAPL; ZZZZ then drops out for want of a quote,
// and the repeated symbol yields two quotes.
TEST(StocksService, KeepsRequestOrderAndDropsSymbolsWithoutAQuote)
{
    Markets m;
    m.answer([](const Request& r) {
        if (isInfo(r)) {
            const std::string symbol = nasdaqSymbol(r);
            if (symbol == "AAPL") {
                Response slow = fixture("aapl-info.json");
                slow.delay = std::chrono::milliseconds(100); // finishes last
                return slow;
            }
            if (symbol == "MSFT")
                return body(infoBody("MSFT", "Microsoft Corporation Common Stock", "+3.80",
                                     "+0.90%", "up", "$425.23"));
            // The price is a number here, not a text, and that is not accepted as a quote; the
            // symbol is therefore asked for again as a fund.
            if (symbol == "ZZZZ" && r.param("assetclass") == "stocks")
                return body(R"({"data":{"symbol":"ZZZZ","primaryData":{"lastSalePrice":12.5}}})");
            return fixture("unknown-info.json");
        }
        // Forty candles are enough to avoid the one-minute retry of a thin day chart, which would
        // upset the count of three chart requests at the end.
        if (isPrimary(r))
            return body(chartBody(40));
        return failure(404);
    });

    const auto quotes = StocksService::fetch({" aapl", "ZZZZ", "MSFT\n", "", "   ", "aapl"},
                                             StockChartConfig::defaultConfig(), fixedClock);

    EXPECT_EQ(symbolsOf(quotes), (std::vector<QString>{"AAPL", "MSFT", "AAPL"}));
    const StockQuote& apple = quotes[0];
    EXPECT_EQ(apple.name, "Apple");
    EXPECT_EQ(apple.price, "$178.67");
    EXPECT_EQ(apple.change, "-1.20");
    EXPECT_EQ(apple.percent, "-0.67%");
    EXPECT_FALSE(apple.up);
    ASSERT_TRUE(apple.candles.has_value());
    EXPECT_EQ(apple.candles->size(), 40u);
    // When there are candles, the spark is the list of their closes.
    EXPECT_EQ(apple.spark, closes(*apple.candles));
    EXPECT_EQ(json::encode(quotes[2]), json::encode(apple));
    EXPECT_EQ(quotes[1].name, "Microsoft");
    EXPECT_TRUE(quotes[1].up);

    // Each entry is its own fetch; a failing stock quote is asked for again as a fund.
    std::multiset<std::pair<std::string, std::string>> asked;
    // Symbols are fetched side by side, so the order of arrival is not fixed. The multiset ignores
    // order but still counts both AAPL requests.
    for (const Request& r : m.requests(isInfo))
        asked.emplace(nasdaqSymbol(r), r.param("assetclass"));
    EXPECT_EQ(asked, (std::multiset<std::pair<std::string, std::string>>{{"AAPL", "stocks"},
                                                                         {"AAPL", "stocks"},
                                                                         {"MSFT", "stocks"},
                                                                         {"ZZZZ", "stocks"},
                                                                         {"ZZZZ", "etf"}}));
    EXPECT_EQ(m.requests(isPrimary).size(), 3u); // none for the symbol without a quote
}

// Each symbol goes from quote to chart on its own. If the charts had to wait for all quotes,
// MSFT's chart request could come no sooner than about 900 ms after AAPL's info request, and the
// limit at the end would fail.
TEST(StocksService, ASlowSymbolHoldsBackNoOther)
{
    using Clock = std::chrono::steady_clock;
    Markets m;
    // Answers to different symbols can overlap, so the handler guards both time points; the test
    // reads them only after fetch has returned.
    std::mutex mutex;
    std::optional<Clock::time_point> slowAsked, fastChartAsked;
    m.answer([&](const Request& r) {
        if (isInfo(r) && nasdaqSymbol(r) == "AAPL") {
            std::lock_guard lock(mutex);
            slowAsked = Clock::now();
            Response slow = fixture("aapl-info.json");
            slow.delay = std::chrono::milliseconds(900);
            return slow;
        }
        if (isInfo(r))
            return body(infoBody("MSFT", "Microsoft", "+3.80", "+0.90%", "up", "$425.23"));
        if (isPrimary(r)) {
            if (r.path.ends_with("/MSFT")) {
                std::lock_guard lock(mutex);
                fastChartAsked = Clock::now();
            }
            return body(chartBody(40));
        }
        return failure(404);
    });

    const auto quotes =
        StocksService::fetch({"AAPL", "MSFT"}, StockChartConfig::defaultConfig(), fixedClock);
    EXPECT_EQ(symbolsOf(quotes), (std::vector<QString>{"AAPL", "MSFT"}));
    // Stops the test here if either request never came, since dereferencing an empty optional is
    // undefined. The 600 ms limit below lies 300 ms under the delay, which leaves room for a slow
    // machine.
    ASSERT_TRUE(slowAsked && fastChartAsked);
    // The fast symbol asked for its chart while the slow one still waited for its quote.
    EXPECT_LT(*fastChartAsked - *slowAsked, std::chrono::milliseconds(600));
}

// The symbol is refused as a stock and found as a fund, and the asset class that worked is used
// again for the chart series. Both chart hosts fail, so the spark comes from that series and there
// are no candles.
TEST(StocksService, NotAvailableAsStockIsAskedForAsFundWithItsChartSeries)
{
    Markets m;
    m.answer([](const Request& r) {
        if (isInfo(r))
            return fixture(r.param("assetclass") == "etf" ? "spy-etf-info.json"
                                                          : "spy-stocks-info.json");
        if (isPrimary(r))
            return failure(500);
        if (isSecondary(r))
            return failure(503);
        if (isSpark(r))
            return fixture("spy-chart.json");
        return failure(404);
    });

    const auto quotes =
        StocksService::fetch({"SPY"}, {StockChartStyle::line, StockRange::year}, fixedClock);

    ASSERT_EQ(quotes.size(), 1u);
    const StockQuote& spy = quotes[0];
    EXPECT_EQ(spy.name, "SPDR S&P 500 ETF Trust");
    EXPECT_EQ(spy.price, "$520.48");
    EXPECT_EQ(spy.change, "+4.12");
    EXPECT_TRUE(spy.up);
    EXPECT_FALSE(spy.candles.has_value());
    EXPECT_EQ(spy.spark, (std::vector<double>{514.95, 513.35, 516.36, 520.48}));

    // One request for each chart host: a failure moves on to the next source instead of repeating
    // the request.
    const auto charts = m.requests(isPrimary);
    ASSERT_EQ(charts.size(), 1u);
    EXPECT_EQ(charts[0].param("range"), "1y");
    EXPECT_EQ(charts[0].param("interval"), "1d");
    EXPECT_EQ(m.requests(isSecondary).size(), 1u);

    const auto series = m.requests(isSpark);
    ASSERT_EQ(series.size(), 1u);
    EXPECT_EQ(series[0].param("assetclass"), "etf");
    // Calendar days of the machine's zone, 370 days back for a year.
    const auto localDay = [](const QDateTime& t) {
        // The zone matters: 21:30 UTC is already 21 March where clocks run two and a half hours or
        // more ahead, so a fixed text would fail on such a machine.
        return t.toLocalTime().date().toString("yyyy-MM-dd").toStdString();
    };
    EXPECT_EQ(series[0].param("todate"), localDay(now));
    // In UTC the span is 2023-03-16 to 2024-03-20: 366 days back, over a leap day, is 20 March
    // 2023, and four more make 370.
    EXPECT_EQ(series[0].param("fromdate"), localDay(now.addDays(-370)));
    // Position 0 means the target starts with this text, which also fixes the order of the first
    // two parameters.
    EXPECT_EQ(series[0].target.find("/nasdaq/api/quote/SPY/chart?assetclass=etf&fromdate="), 0u);
}

// The denser answer replaces the first only when it has more candles: 20 then 45 gives 45, but 20
// then 15 keeps the 20. A failed retry keeps the first answer too. The edge lies between 31
// candles, which are retried, and 32, which are not; a week with ten candles is left alone.
TEST(StocksService, ThinDayChartIsAskedForOnceMoreAtOneMinute)
{
    struct Case {
        StockRange range;
        int first;
        std::optional<int> dense; // none: the retry fails
        std::vector<std::string> intervals;
        std::size_t expected;
    };
    const Case cases[] = {
        {StockRange::day, 20, 45, {"5m", "1m"}, 45},
        {StockRange::day, 20, 15, {"5m", "1m"}, 20},
        {StockRange::day, 20, std::nullopt, {"5m", "1m"}, 20},
        {StockRange::day, 31, 40, {"5m", "1m"}, 40},
        {StockRange::day, 32, 40, {"5m"}, 32},
        {StockRange::week, 10, 40, {"60m"}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "first " << c.first << " range " << json::enumName(c.range).toStdString());
        Markets m;
        m.answer([&](const Request& r) {
            if (isInfo(r))
                return fixture("aapl-info.json");
            if (isPrimary(r)) {
                // Every interval but "1m" gets the first answer, so this also serves the week's
                // "60m" request.
                if (r.param("interval") != "1m")
                    return body(chartBody(c.first));
                return c.dense ? body(chartBody(*c.dense, 500)) : failure(500);
            }
            return failure(404);
        });

        const auto quotes =
            StocksService::fetch({"AAPL"}, {StockChartStyle::candlestick, c.range}, fixedClock);

        ASSERT_EQ(quotes.size(), 1u);
        ASSERT_TRUE(quotes[0].candles.has_value());
        EXPECT_EQ(quotes[0].candles->size(), c.expected);
        std::vector<std::string> intervals;
        for (const Request& r : m.requests(isPrimary)) {
            intervals.push_back(r.param("interval"));
            // The retry changes the interval only; the day is asked for as "1d" both times.
            EXPECT_EQ(r.param("range"), c.range == StockRange::day ? "1d" : "5d");
        }
        EXPECT_EQ(intervals, c.intervals);
        // A retry that fails or brings less is not a failed chart: the first answer had candles,
        // so no other source is asked.
        EXPECT_TRUE(m.requests(isSecondary).empty());
        EXPECT_TRUE(m.requests(isSpark).empty());
    }
}

TEST(StocksService, TheDaysChartIsTheRegularSessionWithItsNullsLeftOut)
{
    // Shaped like the provider's one-day answer: five-minute points from 08:00 to 00:00 UTC
    // (pre-market, the 13:30-20:00 session, post-market), nulls where no trade happened,
    // and the sessions' bounds in the meta block, in each of the forms the provider uses.
    const qint64 sessionStart = 1710941400; // 13:30 UTC
    // 390 minutes after the start, at 20:00 UTC; in steps of five minutes that makes 78 slots.
    const qint64 sessionEnd = sessionStart + 390 * 60;
    const qint64 day = 86400;
    QJsonArray timestamps, open, high, low, close;
    std::size_t traded = 0;
    for (qint64 t = sessionStart - 5 * 3600 - 1800; t < sessionEnd + 4 * 3600; t += 300) {
        timestamps.append(t);
        // The slot number relative to the session: -66 at 08:00, 0 at 13:30, 77 at 19:55 and 125
        // at 23:55, 192 points in all.
        const int i = int((t - sessionStart) / 300);
        // Within the session the slots 4, 13 and so on up to 76 have no trade; these nine are the
        // 9 in the expected 78 - 9. Before the session the slot number is negative, where % gives
        // zero or a negative remainder and never 4, so all 66 early points have a trade.
        const bool trade = i % 9 != 4;
        // Adds 0 or 1. Nine gaps in the session and five after it leave 192 - 14 = 178, the number
        // expected when no period limits the points.
        traded += trade;
        const double price = 170 + i * 0.05;
        open.append(trade ? QJsonValue(price) : QJsonValue());
        high.append(trade ? QJsonValue(price + 0.2) : QJsonValue());
        low.append(trade ? QJsonValue(price - 0.2) : QJsonValue());
        close.append(trade ? QJsonValue(price + 0.1) : QJsonValue());
    }
    // Start and end are epoch seconds already. The expected session equals them unchanged, so
    // gmtoffset must not be added to them.
    auto bounds = [&](qint64 start, qint64 end) {
        return QJsonObject{
            {"timezone", "EDT"}, {"start", start}, {"end", end}, {"gmtoffset", -14400}};
    };
    auto current = [&](qint64 shift) {
        return QJsonObject{
            {"pre", bounds(sessionStart + shift - 5 * 3600 - 1800, sessionStart + shift)},
            {"regular", bounds(sessionStart + shift, sessionEnd + shift)},
            {"post", bounds(sessionEnd + shift, sessionEnd + shift + 4 * 3600)}};
    };
    const QJsonArray regularDays{QJsonArray{bounds(sessionStart, sessionEnd)}};

    struct Case {
        const char* label;
        QJsonObject meta;
        std::size_t candles;
        // None means that the quote must carry no session and that its candles are not cut to one.
        std::optional<std::pair<qint64, qint64>> session;
    };
    const Case cases[] = {
        // 78 five-minute slots in the session, those without a trade left out (never zeros).
        {"the day's periods and the current one",
         {{"currentTradingPeriod", current(0)}, {"tradingPeriods", regularDays}},
         78 - 9,
         std::pair{sessionStart, sessionEnd}},
        {"periods by kind, as with pre- and post-market asked for",
         {{"currentTradingPeriod", current(0)},
          {"tradingPeriods",
           QJsonObject{{"pre", QJsonArray{QJsonArray{bounds(sessionStart - 19800, sessionStart)}}},
                       {"regular", regularDays},
                       {"post", QJsonArray{QJsonArray{bounds(sessionEnd, sessionEnd + 14400)}}}}}},
         78 - 9,
         std::pair{sessionStart, sessionEnd}},
        // Before the bell the current period is the coming one: the points are the last
        // session's, and so is the chart's span.
        {"before the bell",
         {{"currentTradingPeriod", current(day)}, {"tradingPeriods", regularDays}},
         78 - 9,
         std::pair{sessionStart, sessionEnd}},
        {"only the current period",
         {{"currentTradingPeriod", current(0)}},
         78 - 9,
         std::pair{sessionStart, sessionEnd}},
        // No period holds the points: every point stays and the chart spans them.
        {"no periods", {}, traded, std::nullopt},
        {"a period of the wrong shape",
         {{"tradingPeriods", QJsonArray{QJsonArray{"13:30-20:00"}}}},
         traded,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QJsonObject meta = c.meta;
        // Added in every case, so "no periods" is tested with a meta block that has other entries,
        // not with an empty one.
        meta["currency"] = "USD";
        meta["symbol"] = "AAPL";
        const QJsonObject quote{{"open", open}, {"high", high}, {"low", low}, {"close", close}};
        const QJsonObject result{{"meta", meta},
                                 {"timestamp", timestamps},
                                 {"indicators", QJsonObject{{"quote", QJsonArray{quote}}}}};
        const QByteArray answer =
            QJsonDocument(QJsonObject{{"chart", QJsonObject{{"result", QJsonArray{result}}}}})
                .toJson();

        Markets m;
        m.answer([&](const Request& r) {
            if (isInfo(r))
                return fixture("aapl-info.json");
            if (isPrimary(r))
                return body(answer);
            return failure(404);
        });
        const auto quotes = StocksService::fetch(
            {"AAPL"}, {StockChartStyle::candlestick, StockRange::day}, fixedClock);

        ASSERT_EQ(quotes.size(), 1u);
        ASSERT_TRUE(quotes[0].candles.has_value());
        const auto& candles = *quotes[0].candles;
        EXPECT_EQ(candles.size(), c.candles);
        // The lowest real low is 166.5, at slot -66, so a null read as zero would fail here.
        for (const StockCandle& candle : candles)
            EXPECT_GT(candle.low, 100);
        EXPECT_EQ(quotes[0].spark.size(), candles.size());
        EXPECT_EQ(m.requests(isPrimary).size(), 1u); // a whole session needs no denser retry
        if (c.session) {
            ASSERT_TRUE(quotes[0].session);
            EXPECT_EQ(quotes[0].session->open.toSecsSinceEpoch(), c.session->first);
            EXPECT_EQ(quotes[0].session->close.toSecsSinceEpoch(), c.session->second);
            // Slot 0 has a trade, so the first candle falls exactly on the start. The end is
            // exclusive: slot 78, at 20:00, has a trade as well and must be missing, which makes
            // 19:55 the last candle.
            EXPECT_EQ(candles.front().date.toSecsSinceEpoch(), sessionStart);
            EXPECT_LT(candles.back().date.toSecsSinceEpoch(), sessionEnd);
        } else {
            EXPECT_FALSE(quotes[0].session);
        }
    }
}

// An answer that cannot be used counts as a failure of the primary host whatever its status, and
// leads to exactly one request to the secondary.
TEST(StocksService, SecondaryChartHostAnswersWhenThePrimaryFails)
{
    // Only the first answer has an error status; the other four come with 200 and fail by their
    // content. In "no usable position" the single candle has a high of 0, which gets it dropped
    // and leaves no candle.
    const std::pair<const char*, Response> primaryAnswers[] = {
        {"too many requests", failure(429)},
        {"null result", body(R"({"chart":{"result":null,"error":{"code":"Not Found"}}})")},
        {"empty result", body(R"({"chart":{"result":[]}})")},
        {"no usable position",
         body(R"({"chart":{"result":[{"timestamp":[1710941400],"indicators":{"quote":[
                {"open":[1],"high":[0],"low":[1],"close":[1]}]}}]}})")},
        {"not JSON", body("<html>busy</html>")},
    };
    for (const auto& [label, primary] : primaryAnswers) {
        SCOPED_TRACE(label);
        Markets m;
        m.answer([&](const Request& r) {
            if (isInfo(r))
                return fixture("aapl-info.json");
            if (isPrimary(r))
                return primary;
            if (isSecondary(r))
                return body(chartBody(40, 300));
            return failure(404);
        });

        const auto quotes =
            StocksService::fetch({"AAPL"}, StockChartConfig::defaultConfig(), fixedClock);

        ASSERT_EQ(quotes.size(), 1u);
        ASSERT_TRUE(quotes[0].candles.has_value());
        ASSERT_EQ(quotes[0].candles->size(), 40u);
        // The base of 300 marks the secondary's candles; chartBody's default would give a first
        // close of 100.5.
        EXPECT_EQ(quotes[0].candles->front().close, 300.5);
        EXPECT_EQ(quotes[0].spark.front(), 300.5);

        const auto secondary = m.requests(isSecondary);
        ASSERT_EQ(secondary.size(), 1u);
        EXPECT_EQ(secondary[0].target,
                  "/y2/v8/finance/chart/AAPL?range=1d&interval=5m&includePrePost=false");
        // The chart session speaks as a plain browser asking for JSON.
        EXPECT_EQ(secondary[0].header("user-agent"), "Mozilla/5.0");
        EXPECT_EQ(secondary[0].header("accept"), "application/json");
        const auto info = m.requests(isInfo);
        ASSERT_EQ(info.size(), 1u);
        // rfind with position 0 compares the start only, so the rest of this longer agent text is
        // left open. It differs from the one sent to the chart hosts.
        EXPECT_EQ(info[0].header("user-agent").rfind("Mozilla/5.0 (X11; Linux x86_64)", 0), 0u);
        EXPECT_TRUE(m.requests(isSpark).empty());
    }
}

// Left bare, "A/B?C&D" would add a path segment and begin a query; encoded, it stays one segment.
// The chart hosts are asked for BRK-B, while the quote host and the returned quote keep the dot of
// BRK.B.
TEST(StocksService, SymbolsArePercentEncodedIntoOnePathSegment)
{
    Markets m;
    m.answer([](const Request& r) {
        if (isInfo(r))
            return body(infoBody(QString::fromStdString(nasdaqSymbol(r)), std::nullopt, "1.00",
                                 "1.00%", "up"));
        if (isPrimary(r))
            return body(chartBody(40));
        return failure(404);
    });

    const auto quotes = StocksService::fetch({"BRK.B", "^GSPC", "A/B?C&D"},
                                             StockChartConfig::defaultConfig(), fixedClock);

    EXPECT_EQ(symbolsOf(quotes), (std::vector<QString>{"BRK.B", "^GSPC", "A/B?C&D"}));
    std::set<std::string> targets;
    // Compares the target, since the decoded path would hide the encoding. The set drops order and
    // repeats, but being compared as a whole it still rules out any further target, such as a
    // second try as a fund.
    for (const Request& r : m.server.requests())
        targets.insert(r.target);
    const std::string chartQuery = "?range=1d&interval=5m&includePrePost=false";
    EXPECT_EQ(targets, (std::set<std::string>{
                           "/nasdaq/api/quote/BRK.B/info?assetclass=stocks",
                           "/y1/v8/finance/chart/BRK-B" + chartQuery,
                           "/nasdaq/api/quote/%5EGSPC/info?assetclass=stocks",
                           "/y1/v8/finance/chart/%5EGSPC" + chartQuery,
                           "/nasdaq/api/quote/A%2FB%3FC%26D/info?assetclass=stocks",
                           "/y1/v8/finance/chart/A%2FB%3FC%26D" + chartQuery,
                       }));
}

TEST(StocksService, NameDirectionAndPlaceholdersOfTheQuoteTexts)
{
    struct Case {
        const char* symbol;
        std::optional<QString> companyName;
        std::optional<QString> netChange;
        std::optional<QString> percent;
        std::optional<QString> indicator;
        QString name;
        QString change;
        bool up;
    };
    // A name loses its share class and legal form, so "Minus Holdings, Inc." becomes "Minus
    // Holdings"; without a company name the symbol is used. A missing change or percentage becomes
    // a dash. For the direction one sign of a rise is enough: PLUS is up by its +1.20 despite the
    // indicator "down", SIGNED by its indicator despite -0.45. A change of 0.00 counts as up, a
    // missing one does not.
    const Case cases[] = {
        {"GOOGL", "Alphabet Inc. Class A Common Stock", "+1.00", "+0.50%", "up", "Alphabet",
         "+1.00", true},
        {"MSFT", "Microsoft Corporation Common Stock", "0.00", "0.00%", std::nullopt, "Microsoft",
         "0.00", true},
        {"NONE", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "NONE", "\u2014", false},
        {"NONEUP", std::nullopt, std::nullopt, std::nullopt, "up", "NONEUP", "\u2014", true},
        {"PLUS", "Plus Incorporated", "+1.20", "+1.00%", "down", "Plus", "+1.20", true},
        {"MINUS", "Minus Holdings, Inc.", "-0.45", "-0.30%", std::nullopt, "Minus Holdings",
         "-0.45", false},
        {"SIGNED", "Signed Inc. Class C", "-0.45", "-0.30%", "up", "Signed", "-0.45", true},
    };
    std::map<std::string, QByteArray> bodies;
    std::vector<QString> symbols;
    // The map is filled before the handler is installed and only read afterwards, so the handler
    // needs no lock.
    for (const Case& c : cases) {
        bodies[c.symbol] = infoBody(c.symbol, c.companyName, c.netChange, c.percent, c.indicator);
        symbols.push_back(QString::fromLatin1(c.symbol));
    }
    Markets m;
    m.answer([&](const Request& r) {
        if (isInfo(r))
            return body(bodies.at(nasdaqSymbol(r)));
        return failure(404); // no candles, no chart series
    });

    const auto quotes =
        StocksService::fetch(symbols, StockChartConfig::defaultConfig(), fixedClock);

    // Must stop the test on a mismatch, since the loop pairs quotes[i] with cases[i] and would
    // read past the array if there were more quotes than cases.
    ASSERT_EQ(quotes.size(), std::size(cases));
    for (std::size_t i = 0; i < quotes.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.symbol);
        EXPECT_EQ(quotes[i].name, c.name);
        EXPECT_EQ(quotes[i].change, c.change);
        EXPECT_EQ(quotes[i].percent, c.percent.value_or("\u2014"));
        EXPECT_EQ(quotes[i].up, c.up);
        // With every chart source failing the quote still stands, only without candles and with an
        // empty spark.
        EXPECT_TRUE(quotes[i].spark.empty());
        EXPECT_FALSE(quotes[i].candles.has_value());
    }
}

// The hour is counted back from the newest usable candle, not from the clock, which at 21:30 would
// leave nothing of this chart. The lower bound is inclusive: 14:59 is exactly one hour before
// 15:59 and stays.
TEST(StocksService, HourChartKeepsTheLastHourOfUsablePositions)
{
    Markets m;
    m.answer([](const Request& r) {
        if (isInfo(r))
            return fixture("aapl-info.json");
        if (isPrimary(r))
            return fixture("chart-hour.json");
        return failure(404);
    });

    const auto quotes =
        StocksService::fetch({"AAPL"}, {StockChartStyle::line, StockRange::hour}, fixedClock);

    ASSERT_EQ(quotes.size(), 1u);
    ASSERT_TRUE(quotes[0].candles.has_value());
    // Null, zero and negative positions are gone; the hour ends at the newest candle, 15:59,
    // and a position at open 0 stays.
    EXPECT_EQ(*quotes[0].candles, (std::vector<StockCandle>{
                                      {utc(14, 59), 172.05, 172.35, 172.00, 172.30},
                                      {utc(15, 40), 0, 178.70, 178.50, 178.65},
                                      {utc(15, 59), 178.60, 178.90, 178.55, 178.67},
                                  }));
    EXPECT_EQ(quotes[0].spark, (std::vector<double>{172.30, 178.65, 178.67}));
    const auto charts = m.requests(isPrimary);
    // Three candles bring no second request here, as the hour is asked for at one minute from the
    // start.
    ASSERT_EQ(charts.size(), 1u);
    EXPECT_EQ(charts[0].param("interval"), "1m");
}

// Relies on nothing listening at port 1 of the loopback address, so no request gets an HTTP
// answer. That must surface as a NetError of kind transport; the ServiceError for missing data
// would hide that the hosts were never reached.
TEST(StocksService, AnUnreachableServerIsTheErrorNotNoData)
{
    TempHome home;
    home.setHosts(QJsonObject{{"nasdaq", "http://127.0.0.1:1/nasdaq"},
                              {"yahooFinance", "http://127.0.0.1:1/y1"},
                              {"yahooFinanceSecondary", "http://127.0.0.1:1/y2"}});
    try {
        StocksService::fetch({"AAPL", "MSFT"}, StockChartConfig::defaultConfig(), fixedClock);
        // Reached only when fetch returns instead of throwing.
        ADD_FAILURE() << "expected a failure";
    } catch (const NetError& e) {
        EXPECT_EQ(e.kind(), NetError::Kind::transport);
    } catch (const ServiceError& e) {
        ADD_FAILURE() << e.what();
    }
}

// Here the server does answer, with status 500 for the stock and without a quote for the fund, so
// the result is the empty case and not a NetError.
TEST(StocksService, NoQuoteAtAllIsNoData)
{
    Markets m;
    m.answer([](const Request& r) {
        if (isInfo(r) && r.param("assetclass") == "stocks")
            return failure(500);
        return fixture("unknown-info.json");
    });

    // The second list has nothing left once blank entries are dropped; it must end in the same
    // error without any request.
    for (const std::vector<QString>& symbols :
         {std::vector<QString>{"AAPL", "MSFT"}, std::vector<QString>{" ", ""}}) {
        try {
            StocksService::fetch(symbols, StockChartConfig::defaultConfig(), fixedClock);
            ADD_FAILURE() << "expected no data";
        } catch (const ServiceError& e) {
            EXPECT_EQ(e.errorCase(), ServiceError::Case::empty);
            EXPECT_EQ(e.errorDescription(), "No data available right now.");
        }
    }
    // Both lists share one server, so the total is two symbols times two asset classes plus
    // nothing. It also shows that no chart is asked for without a quote.
    EXPECT_EQ(m.server.requests().size(), 4u); // two tries each, none for blank entries
}
