/*
 * Fetches stock quotes with their charts by running one small state machine per symbol. A QuoteJob
 * builds the request of its current step, and the answer, read by one of the read functions,
 * decides the next step. A failed quote lookup ends the job without a quote; once the quote texts
 * are in, failures after that only cost chart data. fetch() hands all jobs to Net::runSequences
 * and afterwards gathers their quotes in the order of the symbols asked for.
 */
#include "StocksService.h"

#include "model/JsonCoder.h"
#include "services/ServiceError.h"
#include "services/ServiceHosts.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>

#include <algorithm>
#include <exception>
#include <optional>

using namespace std::chrono_literals;

namespace {

// ---------------------------------------------------------------- responses

// The quote texts of one symbol.
struct InfoResponse {
    struct Primary {
        std::optional<QString> lastSalePrice;
        std::optional<QString> netChange;
        std::optional<QString> percentageChange;
        std::optional<QString> deltaIndicator;

        template <class V> void codec(V& v)
        {
            v.field("lastSalePrice", lastSalePrice);
            v.field("netChange", netChange);
            v.field("percentageChange", percentageChange);
            v.field("deltaIndicator", deltaIndicator);
        }
    };
    struct Box {
        QString symbol;
        std::optional<QString> companyName;
        std::optional<Primary> primaryData;

        template <class V> void codec(V& v)
        {
            v.field("symbol", symbol);
            v.field("companyName", companyName);
            v.field("primaryData", primaryData);
        }
    };

    std::optional<Box> data;

    template <class V> void codec(V& v) { v.field("data", data); }
};

// The chart of one symbol at the chart API.
struct YahooResponse {
    struct Quote {
        std::optional<std::vector<std::optional<double>>> open;
        std::optional<std::vector<std::optional<double>>> high;
        std::optional<std::vector<std::optional<double>>> low;
        std::optional<std::vector<std::optional<double>>> close;

        template <class V> void codec(V& v)
        {
            v.field("open", open);
            v.field("high", high);
            v.field("low", low);
            v.field("close", close);
        }
    };
    struct Indicators {
        std::vector<Quote> quote;

        template <class V> void codec(V& v) { v.field("quote", quote); }
    };
    struct Period {
        std::optional<qint64> start; // seconds since 1970
        std::optional<qint64> end;

        template <class V> void codec(V& v)
        {
            v.field("start", start);
            v.field("end", end);
        }
    };
    struct TradingPeriods {
        std::optional<Period> regular;

        template <class V> void codec(V& v) { v.field("regular", regular); }
    };
    struct Meta {
        std::optional<TradingPeriods> currentTradingPeriod;
        // The sessions of the days in the answer: a list of days, each a list of periods,
        // or (with pre- and post-market asked for) an object of such lists by kind. Read
        // loosely, since only the regular periods matter.
        std::optional<QJsonValue> tradingPeriods;

        template <class V> void codec(V& v)
        {
            v.field("currentTradingPeriod", currentTradingPeriod);
            v.field("tradingPeriods", tradingPeriods);
        }
    };
    struct Result {
        std::optional<Meta> meta;
        std::optional<std::vector<qint64>> timestamp; // seconds since 1970
        Indicators indicators;

        template <class V> void codec(V& v)
        {
            v.field("meta", meta);
            v.field("timestamp", timestamp);
            v.field("indicators", indicators);
        }
    };
    struct Chart {
        std::optional<std::vector<Result>> result;

        template <class V> void codec(V& v) { v.field("result", result); }
    };

    Chart chart;

    template <class V> void codec(V& v) { v.field("chart", chart); }
};

// The Nasdaq chart series of one symbol.
struct ChartResponse {
    struct Point {
        std::optional<double> y;

        template <class V> void codec(V& v) { v.field("y", y); }
    };
    struct Box {
        std::optional<std::vector<Point>> chart;

        template <class V> void codec(V& v) { v.field("chart", chart); }
    };

    std::optional<Box> data;

    template <class V> void codec(V& v) { v.field("data", data); }
};

// ---------------------------------------------------------------- requests

const QString nasdaqService = QStringLiteral("nasdaq");
const QString nasdaqDefault = QStringLiteral("https://api.nasdaq.com");
const QString yahooPrimaryService = QStringLiteral("yahooFinance");
const QString yahooPrimaryDefault = QStringLiteral("https://query1.finance.yahoo.com");
const QString yahooSecondaryService = QStringLiteral("yahooFinanceSecondary");
const QString yahooSecondaryDefault = QStringLiteral("https://query2.finance.yahoo.com");

const QString stocksClass = QStringLiteral("stocks");
const QString etfClass = QStringLiteral("etf");
const QString dash = QStringLiteral("\u2014");

// A symbol is the user's text: encoded, it stays one path segment whatever it holds.
QString pathSegment(const QString& text)
{
    // A slash is encoded too: "A/B" becomes "A%2FB" and cannot add a path level.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Throws ServiceError::parse for an invalid URL, which fetch() catches and treats as a failed step
// of that symbol, not of the whole fetch.
QUrl withQuery(QUrl url, const QUrlQuery& query)
{
    url.setQuery(query);
    if (!url.isValid())
        throw ServiceError::parse();
    return url;
}

QUrl nasdaqUrl(const QString& symbol, const QString& endpoint, const QUrlQuery& query)
{
    return withQuery(ServiceHosts::url(nasdaqService, nasdaqDefault,
                                       QStringLiteral("/api/quote/") + pathSegment(symbol) +
                                           QLatin1Char('/') + endpoint),
                     query);
}

QUrl quoteUrl(const QString& symbol, const QString& assetClass)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("assetclass"), assetClass);
    return nasdaqUrl(symbol, QStringLiteral("info"), query);
}

// How far back the Nasdaq series is asked for. Each range reaches past its own length, such as 10
// days for a week, and readSpark() keeps every point it gets, so the fallback line can span more
// time than the range's name says.
int lookBackDays(StockRange range)
{
    switch (range) {
    case StockRange::hour:
        return 2;
    case StockRange::day:
        return 7;
    case StockRange::week:
        return 10;
    case StockRange::month:
        return 32;
    case StockRange::year:
        // The year leaves the switch for the return below it, which also gives the function a
        // result for a value outside the enumerators.
        break;
    }
    return 370;
}

// Calendar days of the machine's time zone.
QString dayText(const QDateTime& instant)
{
    return instant.toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

QUrl sparkUrl(const QString& symbol, const QString& assetClass, int days, const QDateTime& now)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("assetclass"), assetClass);
    // With 7 days and a clock at noon on 15 March, the dates are 8 March and 15 March.
    query.addQueryItem(QStringLiteral("fromdate"), dayText(now.addSecs(-qint64(days) * 86400)));
    query.addQueryItem(QStringLiteral("todate"), dayText(now));
    return nasdaqUrl(symbol, QStringLiteral("chart"), query);
}

struct ChartQuery {
    const char* range;
    const char* interval;
};

// The range and the usual interval for the chart API. An hour is asked for as a whole day of
// one-minute candles, which readCandles() then cuts to the last hour.
ChartQuery chartQuery(StockRange range)
{
    switch (range) {
    case StockRange::hour:
        return {"1d", "1m"};
    case StockRange::day:
        return {"1d", "5m"};
    case StockRange::week:
        return {"5d", "60m"};
    case StockRange::month:
        return {"1mo", "1d"};
    case StockRange::year:
        break;
    }
    return {"1y", "1d"};
}

// A class share such as BRK.B is BRK-B at the chart API.
QString chartPathSymbol(QString symbol)
{
    // The parameter is a copy, so the job's own symbol keeps its dot: "AAA.B" goes into this path
    // as "AAA-B" but into the Nasdaq paths as "AAA.B".
    return pathSegment(symbol.replace(QLatin1Char('.'), QLatin1Char('-')));
}

// The interval is passed apart from the range so that the dense steps can ask for the same range
// in one-minute candles.
Net::Request chartRequest(const QString& service, const QString& defaultBase, const QString& symbol,
                          StockRange range, const QString& interval)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("range"), QString::fromLatin1(chartQuery(range).range));
    query.addQueryItem(QStringLiteral("interval"), interval);
    query.addQueryItem(QStringLiteral("includePrePost"), QStringLiteral("false"));
    Net::Request request(
        withQuery(ServiceHosts::url(service, defaultBase,
                                    QStringLiteral("/v8/finance/chart/") + chartPathSymbol(symbol)),
                  query));
    request.timeout = 60s;
    request.setHeader("User-Agent", "Mozilla/5.0");
    return request;
}

// ---------------------------------------------------------------- reading

struct QuoteTexts {
    InfoResponse::Box box;
    InfoResponse::Primary primary;
};

// Returns only quotes with a price. A missing price or the text "N/A" throws, which makes QuoteJob
// try the other asset class or give up; the dereferences at the end and the price in build() rely
// on this check.
QuoteTexts readQuote(const QByteArray& body)
{
    const auto response = json::decodeBytes<InfoResponse>(body);
    if (!response.data || !response.data->primaryData ||
        !response.data->primaryData->lastSalePrice ||
        *response.data->primaryData->lastSalePrice == QLatin1String("N/A"))
        throw ServiceError::empty();
    return {*response.data, *response.data->primaryData};
}

// The session is set only for the day range, and only when a regular period was found to cut the
// candles to.
struct Chart {
    std::vector<StockCandle> candles;
    std::optional<StockSession> session;
};

// The regular periods the answer names, the days' own first, then the current one.
std::vector<StockSession> regularPeriods(const YahooResponse::Meta& meta)
{
    std::vector<StockSession> periods;
    auto add = [&](const QJsonValue& value) {
        const QJsonObject period = value.toObject();
        const QJsonValue start = period.value(QLatin1String("start"));
        const QJsonValue end = period.value(QLatin1String("end"));
        // Values that are missing or not numbers, and periods that end at or before their start,
        // are left out, so each period in the list has a positive length.
        if (!start.isDouble() || !end.isDouble() || !(start.toDouble() < end.toDouble()))
            return;
        periods.push_back({QDateTime::fromSecsSinceEpoch(start.toInteger(), Qt::UTC),
                           QDateTime::fromSecsSinceEpoch(end.toInteger(), Qt::UTC)});
    };
    if (meta.tradingPeriods) {
        // An object holds one list per kind and only its "regular" list counts; any other value is
        // taken as the list itself. A shape that is neither turns into an empty array below and
        // adds nothing.
        const QJsonValue days =
            meta.tradingPeriods->isObject()
                ? meta.tradingPeriods->toObject().value(QLatin1String("regular"))
                : *meta.tradingPeriods;
        for (const QJsonValue& day : days.toArray()) {
            // Accepts periods nested by day as well as a flat list of periods.
            if (day.isArray()) {
                for (const QJsonValue& period : day.toArray())
                    add(period);
            } else {
                add(day);
            }
        }
    }
    // The current period may repeat one from the list above. That does not change the choice in
    // readCandles(), where a later period wins only with a strictly newer candle.
    if (meta.currentTradingPeriod && meta.currentTradingPeriod->regular) {
        const auto& regular = *meta.currentTradingPeriod->regular;
        if (regular.start && regular.end && *regular.start < *regular.end)
            periods.push_back({QDateTime::fromSecsSinceEpoch(*regular.start, Qt::UTC),
                               QDateTime::fromSecsSinceEpoch(*regular.end, Qt::UTC)});
    }
    return periods;
}

// Throws parse when the answer lacks the result, the timestamps or one of the four price lists,
// and empty when these are there but no candle can be used. A chart that is returned holds at
// least one candle.
Chart readCandles(const QByteArray& body, StockRange range)
{
    const auto response = json::decodeBytes<YahooResponse>(body);
    const auto& results = response.chart.result;
    if (!results || results->empty())
        throw ServiceError::parse();
    const auto& result = results->front();
    if (!result.timestamp || result.indicators.quote.empty())
        throw ServiceError::parse();
    const auto& quote = result.indicators.quote.front();
    if (!quote.open || !quote.high || !quote.low || !quote.close)
        throw ServiceError::parse();

    // The lists are read side by side by index, so the shortest sets the count: 78 timestamps with
    // 77 closes give at most 77 candles.
    const std::size_t n = std::min({result.timestamp->size(), quote.open->size(),
                                    quote.high->size(), quote.low->size(), quote.close->size()});
    Chart chart;
    std::vector<StockCandle>& candles = chart.candles;
    for (std::size_t i = 0; i < n; ++i) {
        const auto& open = (*quote.open)[i];
        const auto& high = (*quote.high)[i];
        const auto& low = (*quote.low)[i];
        const auto& close = (*quote.close)[i];
        // One missing price drops the whole candle, as the four belong together. Written as a
        // negated comparison, the test refuses zero, negative values and NaN alike.
        if (!open || !high || !low || !close || !(*high > 0) || !(*low > 0))
            continue;
        candles.push_back({QDateTime::fromSecsSinceEpoch((*result.timestamp)[i], Qt::UTC), *open,
                           *high, *low, *close});
    }
    if (candles.empty())
        throw ServiceError::empty();

    // The day's chart is the regular session: the answer may also hold pre- and post-market
    // minutes, which would squeeze the session into a part of the chart. The session is the
    // regular period that holds the newest trades (before today's bell rings, yesterday's);
    // with none holding two of them, the chart keeps every point and no session.
    if (range == StockRange::day && result.meta) {
        // Before the opening bell the candles all lie in yesterday's period: today's counts none
        // and is passed over, and yesterday's is chosen although today's is the current one.
        std::optional<StockSession> best;
        QDateTime bestNewest;
        for (const StockSession& period : regularPeriods(*result.meta)) {
            std::size_t count = 0;
            QDateTime newest;
            for (const StockCandle& c : candles) {
                // The period includes its opening instant but not its closing one, and the erase
                // below uses the same bounds. `newest` is the last match in list order, which is
                // the latest as long as the timestamps ascend.
                if (c.date >= period.open && c.date < period.close) {
                    ++count;
                    newest = c.date;
                }
            }
            // Equal newest candles keep the period found first, so the days' own periods go before
            // the current one.
            if (count >= 2 && (!best || newest > bestNewest)) {
                best = period;
                bestNewest = newest;
            }
        }
        if (best) {
            // The chosen period holds at least two candles, so this cannot empty the list.
            std::erase_if(candles, [&](const StockCandle& c) {
                return c.date < best->open || c.date >= best->close;
            });
            chart.session = best;
        }
    }

    // back() is valid because an empty list has thrown above. With a newest candle at 16:00 the
    // cut is at 15:00, and a candle at exactly 15:00 stays; the newest one is always kept.
    if (range == StockRange::hour) {
        // The last hour of the data, counted from the newest candle: the market may be closed.
        const QDateTime start = candles.back().date.addSecs(-3600);
        std::erase_if(candles, [&](const StockCandle& c) { return c.date < start; });
    }
    return chart;
}

// Points without a value are skipped, not drawn as zero. No values at all is an error here, which
// QuoteJob turns into a quote with an empty line.
std::vector<double> readSpark(const QByteArray& body)
{
    const auto response = json::decodeBytes<ChartResponse>(body);
    std::vector<double> values;
    if (response.data && response.data->chart) {
        for (const auto& point : *response.data->chart) {
            if (point.y)
                values.push_back(*point.y);
        }
    }
    if (values.empty())
        throw ServiceError::empty();
    return values;
}

// Removes each phrase wherever it stands, matching case, in the order of the table. ", Inc." has
// to come before " Inc.", or "Example, Inc." would keep its comma. "Example, Inc. Class A Common
// Stock" loses the three phrases in turn and ends as "Example".
QString cleanName(QString name)
{
    static const char* const phrases[] = {" Common Stock", " Class A",     " Class B",
                                          " Class C",      ", Inc.",       " Inc.",
                                          " Corporation",  " Incorporated"};
    for (const char* phrase : phrases)
        name.remove(QLatin1String(phrase));
    return name;
}

// ---------------------------------------------------------------- one symbol

// The requests of one symbol, one after the other: the quote texts ("stocks", then "etf"),
// the candles (primary host, then secondary, each with a denser retry for a thin day), and
// the Nasdaq chart series when there are no candles.
class QuoteJob {
public:
    // Only a reference to the clock is kept, so the clock must outlive the job.
    QuoteJob(QString symbol, StockRange range, const StocksService::Clock& now)
        : m_symbol(std::move(symbol)), m_range(range), m_now(now)
    {
    }

    const QString& symbol() const { return m_symbol; }
    bool finished() const { return m_step == Step::finished; }
    const std::optional<StockQuote>& quote() const { return m_quote; }
    // True for the four candle steps. It also holds once the job is finished, but fetch() asks
    // only while a request is left to send.
    bool usesChartSession() const
    {
        return m_step != Step::stocksQuote && m_step != Step::etfQuote && m_step != Step::spark;
    }

    // The request of the current step; throws ServiceError::parse when it cannot be built.
    Net::Request request() const
    {
        // Nothing is changed here: the job moves on only in complete(), so each request needs its
        // outcome passed there before the next one is asked for.
        const QString interval = QString::fromLatin1(chartQuery(m_range).interval);
        const QString dense = QStringLiteral("1m");
        switch (m_step) {
        case Step::stocksQuote:
            return quoteUrl(m_symbol, stocksClass);
        case Step::etfQuote:
            return quoteUrl(m_symbol, etfClass);
        case Step::primaryCandles:
            return chartRequest(yahooPrimaryService, yahooPrimaryDefault, m_symbol, m_range,
                                interval);
        case Step::primaryDense:
            return chartRequest(yahooPrimaryService, yahooPrimaryDefault, m_symbol, m_range, dense);
        case Step::secondaryCandles:
            return chartRequest(yahooSecondaryService, yahooSecondaryDefault, m_symbol, m_range,
                                interval);
        case Step::secondaryDense:
            return chartRequest(yahooSecondaryService, yahooSecondaryDefault, m_symbol, m_range,
                                dense);
        case Step::spark:
            // The asset class is the one under which the quote was found, and the clock is read
            // when this request is built, not when the job starts.
            return sparkUrl(m_symbol, m_assetClass, lookBackDays(m_range), m_now());
        case Step::finished:
            break;
        }
        throw ServiceError::parse();
    }

    // Takes the outcome of the current step's request and moves on.
    void complete(const Net::Result& result)
    {
        switch (m_step) {
        case Step::stocksQuote:
        case Step::etfQuote:
            // The result is opened and the body read inside the try, so a std::exception from
            // either leads to the same next step.
            try {
                m_texts = readQuote(result.value());
                // This must come before the step changes, since the asset class is told from the
                // step that succeeded.
                m_assetClass = m_step == Step::stocksQuote ? stocksClass : etfClass;
                m_step = Step::primaryCandles;
            } catch (const std::exception&) {
                // Without a quote under either asset class the job finishes with no quote, the one
                // way to finish without one.
                m_step = m_step == Step::stocksQuote ? Step::etfQuote : Step::finished;
            }
            return;
        case Step::primaryCandles:
        case Step::secondaryCandles: {
            // Noted before the step changes, as both the dense retry and the fallback below depend
            // on which host answered.
            const bool primary = m_step == Step::primaryCandles;
            try {
                Chart chart = readCandles(result.value(), m_range);
                // For the day range, 31 five-minute candles, about two and a half hours of
                // trading, lead to a one-minute request at the same host; 32 are enough to finish.
                // Other ranges take any chart that could be read.
                if (m_range == StockRange::day && chart.candles.size() < 32) {
                    m_thinChart = std::move(chart);
                    m_step = primary ? Step::primaryDense : Step::secondaryDense;
                } else {
                    finish(std::move(chart));
                }
            } catch (const std::exception&) {
                if (primary)
                    m_step = Step::secondaryCandles;
                else
                    m_step = Step::spark;
            }
            return;
        }
        case Step::primaryDense:
        case Step::secondaryDense:
            try {
                Chart chart = readCandles(result.value(), m_range);
                // The denser chart must have more candles to replace the thin one; a tie or a
                // failure keeps the thin one. The job ends here either way, so a thin chart from
                // the primary host never leads to the secondary one.
                if (chart.candles.size() > m_thinChart.candles.size()) {
                    finish(std::move(chart));
                    return;
                }
            } catch (const std::exception&) {
                // the thin chart stands
            }
            finish(std::move(m_thinChart));
            return;
        case Step::spark: {
            // Declared outside the try so that a failed read leaves an empty line, and the quote
            // is still built from the texts fetched at the start.
            std::vector<double> line;
            try {
                line = readSpark(result.value());
            } catch (const std::exception&) {
                // a quote without a line
            }
            build(std::move(line), {});
            return;
        }
        case Step::finished:
            return;
        }
    }

private:
    enum class Step {
        stocksQuote,
        etfQuote,
        primaryCandles,
        primaryDense,
        secondaryCandles,
        secondaryDense,
        spark,
        finished,
    };

    void finish(Chart chart)
    {
        // The closing prices are copied before the chart is moved into build(), so the line has
        // one value per candle, in the same order.
        std::vector<double> line;
        line.reserve(chart.candles.size());
        for (const auto& candle : chart.candles)
            line.push_back(candle.close);
        build(std::move(line), std::move(chart));
    }

    // A chart without candles is a quote with the Nasdaq line only.
    void build(std::vector<double> line, Chart chart)
    {
        StockQuote quote;
        quote.symbol = m_symbol;
        // A quote without a company name shows its symbol in that place.
        quote.name = cleanName(m_texts.box.companyName.value_or(m_symbol));
        quote.price = m_texts.primary.lastSalePrice.value_or(QString());
        quote.change = m_texts.primary.netChange.value_or(dash);
        quote.percent = m_texts.primary.percentageChange.value_or(dash);
        // An indicator of "up" decides at once; otherwise the change text does. "0.80" and "0.00"
        // count as up, while "-1.20" and the dash for a missing change do not.
        quote.up = m_texts.primary.deltaIndicator == QLatin1String("up") ||
                   !(quote.change.startsWith(QLatin1Char('-')) || quote.change == dash);
        quote.spark = std::move(line);
        if (!chart.candles.empty()) {
            quote.candles = std::move(chart.candles);
            quote.session = chart.session;
        }
        // The quote is stored in the same call that ends the job, so a job seen as finished after
        // its chart steps always has one.
        m_quote = std::move(quote);
        m_step = Step::finished;
    }

    QString m_symbol;
    StockRange m_range;
    const StocksService::Clock& m_now;
    Step m_step = Step::stocksQuote;
    QString m_assetClass;
    QuoteTexts m_texts;
    Chart m_thinChart;
    std::optional<StockQuote> m_quote;
};

} // namespace

const Net::Session& StocksService::chartSession()
{
    // Built once, on the first call, and kept until the program ends, so the pointer fetch() puts
    // into its steps stays valid.
    static const Net::Session session = [] {
        Net::Session s;
        s.userAgent = "Mozilla/5.0";
        s.headers = {{"Accept", "application/json"}};
        s.idleTimeout = 12s;
        s.totalTimeout = 20s;
        return s;
    }();
    return session;
}

std::vector<StockQuote> StocksService::fetch(const std::vector<QString>& symbols,
                                             const StockChartConfig& chart)
{
    // The clock handed over here lives until the inner fetch returns, which is as long as the jobs
    // refer to it.
    return fetch(symbols, chart, [] { return QDateTime::currentDateTime(); });
}

std::vector<StockQuote> StocksService::fetch(const std::vector<QString>& symbols,
                                             const StockChartConfig& chart, const Clock& now)
{
    std::vector<QuoteJob> jobs;
    for (const QString& text : symbols) {
        // " aaa.b" and "AAA.B" become the same symbol, which the matching of repeated symbols at
        // the end relies on. Blank entries are dropped.
        const QString symbol = text.trimmed().toUpper();
        if (!symbol.isEmpty())
            jobs.emplace_back(symbol, chart.range, now);
    }

    // Each symbol goes its own way through its requests, so a slow answer for one holds
    // back no other.
    std::vector<Net::Sequence> sequences;
    // Shared by all sequences. It keeps the first connection failure only, and is used only when
    // no symbol got a quote.
    std::exception_ptr connectionFailure;
    for (QuoteJob& job : jobs) {
        // Captures the job by reference, so `jobs` must not grow or be reordered from here until
        // the sequences have run. Without a previous result there is nothing to complete, and the
        // current step's request is returned directly.
        sequences.push_back([&](const Net::Result* previous) -> std::optional<Net::Step> {
            if (previous) {
                if (!connectionFailure && previous->isConnectionFailure())
                    connectionFailure = previous->error;
                job.complete(*previous);
            }
            // A request that cannot be built is completed as a failure, and the loop tries the
            // step after it. The steps only lead forward, so this ends: the longest way has five,
            // such as both asset classes, the candles at both hosts and the Nasdaq series.
            while (!job.finished()) {
                try {
                    return Net::Step{job.request(),
                                     job.usesChartSession() ? &chartSession() : nullptr};
                } catch (const std::exception&) {
                    job.complete(Net::Result{{}, std::current_exception()});
                }
            }
            return std::nullopt;
        });
    }
    // The sequences refer to local variables of this function, and the code below reads the jobs
    // as finished, so both need every sequence to have ended when this returns.
    Net::runSequences(sequences);

    // A symbol asked for twice stands twice, both times with the first quote it got.
    std::vector<StockQuote> quotes;
    for (const QuoteJob& job : jobs) {
        // Finds the first job of the same symbol that has a quote, so a repeated symbol appears
        // even where its own requests failed. For "AAA", "BBB", "AAA" with no quote for "BBB", the
        // result is two quotes for "AAA"; positions therefore need not match the input.
        const auto match = std::find_if(jobs.begin(), jobs.end(), [&](const QuoteJob& other) {
            return other.quote() && other.symbol() == job.symbol();
        });
        if (match != jobs.end())
            quotes.push_back(*match->quote());
    }
    // One quote is enough to return normally, and failures of other symbols then show only as
    // their absence. An empty list of symbols ends here too, with the empty error.
    if (quotes.empty()) {
        // Offline must not look like symbols without quotes.
        if (connectionFailure)
            std::rethrow_exception(connectionFailure);
        throw ServiceError::empty();
    }
    return quotes;
}
