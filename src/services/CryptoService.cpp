#include "CryptoService.h"

#include "model/CryptoCatalog.h"
#include "model/JsonCoder.h"
#include "services/Net.h"
#include "services/ServiceError.h"
#include "services/ServiceHosts.h"

#include <QStringList>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <variant>

namespace {

const QString krakenService = QStringLiteral("kraken");
const QString krakenDefault = QStringLiteral("https://api.kraken.com");
const QString coinGeckoService = QStringLiteral("coinGecko");
const QString coinGeckoDefault = QStringLiteral("https://api.coingecko.com");

// ---------------------------------------------------------------- reading

// The exchange writes prices as decimal texts.
std::optional<double> decimal(const QString& text)
{
    if (text.isEmpty() || text.trimmed().size() != text.size())
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

qint64 wholeNumber(const QJsonValue& value, json::Path& path)
{
    return json::decodeInteger(value, path, std::numeric_limits<qint64>::min(),
                               std::numeric_limits<qint64>::max());
}

// One OHLC candle, an array: time, open, high, low, close, average, volume, trade count. A
// price that is null or not above zero marks an interval without a price: the candle is left
// out (the chart shows a gap there), never read as a zero.
struct Candle {
    qint64 time = 0; // seconds since 1970
    double open = 0;
    double high = 0;
    double low = 0;
    double close = 0;
    double volume = 0;
    bool priced = true;

    static Candle read(const QJsonValue& value, json::Path& path)
    {
        const QJsonArray array = json::expectArray(value, path);
        if (array.size() < 8)
            json::fail(path, QStringLiteral("Expected 8 elements but found %1.").arg(array.size()));
        auto element = [&](qsizetype i, auto read) {
            path.push(i);
            const auto result = read(array.at(i));
            path.pop();
            return result;
        };
        auto integer = [&](const QJsonValue& v) { return wholeNumber(v, path); };
        auto number = [&](const QJsonValue& v) {
            const auto parsed = decimal(json::decodeString(v, path));
            if (!parsed)
                json::fail(path, QStringLiteral("Expected a numeric string"));
            return *parsed;
        };
        Candle candle;
        auto price = [&](const QJsonValue& v) {
            if (v.isNull()) {
                candle.priced = false;
                return 0.0;
            }
            const double value = number(v);
            candle.priced = candle.priced && value > 0;
            return value;
        };
        auto amount = [&](const QJsonValue& v) { return v.isNull() ? 0.0 : number(v); };
        candle.time = element(0, integer);
        candle.open = element(1, price);
        candle.high = element(2, price);
        candle.low = element(3, price);
        candle.close = element(4, price);
        element(5, amount);
        candle.volume = element(6, amount);
        element(7, [&](const QJsonValue& v) { return v.isNull() ? qint64(0) : integer(v); });
        return candle;
    }
};

// A member of an OHLC "result": the "last" cursor (a whole number) or a pair's candles.
std::optional<std::vector<Candle>> readResult(const QJsonValue& value, json::Path& path)
{
    try {
        wholeNumber(value, path);
        return std::nullopt;
    } catch (const json::DecodeError&) {
        // not the cursor
    }
    const QJsonArray array = json::expectArray(value, path);
    std::vector<Candle> candles;
    for (qsizetype i = 0; i < array.size(); ++i) {
        path.push(i);
        candles.push_back(Candle::read(array.at(i), path));
        path.pop();
    }
    return candles;
}

struct Response {
    std::vector<QString> error;
    std::optional<std::map<QString, QJsonValue>> result;

    template <class V> void codec(V& v)
    {
        v.field("error", error);
        v.field("result", result);
    }
};

struct Ticker {
    std::vector<QString> c; // last trade: price, lot volume
    std::optional<QString> o;

    template <class V> void codec(V& v)
    {
        v.field("c", c);
        v.field("o", o);
    }
};

// A member of a ticker "result": the "last" cursor or a pair's ticker.
std::optional<Ticker> readTickerResult(const QJsonValue& value, json::Path& path)
{
    try {
        wholeNumber(value, path);
        return std::nullopt;
    } catch (const json::DecodeError&) {
        // not the cursor
    }
    Ticker ticker;
    json::decodeValue(value, ticker, path);
    return ticker;
}

struct TickerResponse {
    std::vector<QString> error;
    std::optional<std::map<QString, QJsonValue>> result;

    template <class V> void codec(V& v)
    {
        v.field("error", error);
        v.field("result", result);
    }
};

struct CoinGeckoMarket {
    QString id;
    QString name;
    double currentPrice = 0;
    std::optional<double> priceChange24h;

    template <class V> void codec(V& v)
    {
        v.field("id", id);
        v.field("name", name);
        v.field("current_price", currentPrice);
        v.field("price_change_percentage_24h", priceChange24h);
    }
};

// ---------------------------------------------------------------- ranges

qint64 windowSeconds(CryptoRange range)
{
    switch (range) {
    case CryptoRange::hour:
        return 3600;
    case CryptoRange::twelveHours:
        return 43200;
    case CryptoRange::day:
        return 86400;
    case CryptoRange::week:
        return 604800;
    case CryptoRange::month:
        return 2592000;
    case CryptoRange::year:
        break;
    }
    return 31536000;
}

int intervalMinutes(CryptoInterval interval)
{
    switch (interval) {
    case CryptoInterval::minute:
        return 1;
    case CryptoInterval::fiveMinutes:
        return 5;
    case CryptoInterval::fifteenMinutes:
        return 15;
    case CryptoInterval::hour:
        return 60;
    case CryptoInterval::fourHours:
        return 240;
    case CryptoInterval::day:
        return 1440;
    case CryptoInterval::week:
        break;
    }
    return 10080;
}

QString tickerPair(const QString& symbol)
{
    if (symbol == QLatin1String("BTC"))
        return QStringLiteral("XBTUSD");
    return symbol + QLatin1String("USD");
}

// The exchange's own code of a coin, as its pair names hold it.
QString exchangeCode(const QString& symbol)
{
    if (symbol == QLatin1String("BTC"))
        return QStringLiteral("XBT");
    if (symbol == QLatin1String("DOGE"))
        return QStringLiteral("XDG");
    return symbol;
}

QUrl withQuery(QUrl url, const QUrlQuery& query)
{
    url.setQuery(query);
    if (!url.isValid())
        throw ServiceError::parse();
    return url;
}

// ---------------------------------------------------------------- the selected coin

QUrl ohlcUrl(const CryptoConfig& config, const QDateTime& now)
{
    const CryptoInterval interval = config.effectiveInterval();
    const int minutes = intervalMinutes(interval);
    // The window plus two candle lengths, so that the first candle of the window is whole.
    const qint64 sinceMs =
        now.toMSecsSinceEpoch() - (windowSeconds(config.range) + qint64(minutes) * 120) * 1000;
    const qint64 since = sinceMs / 1000; // drops the fraction
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("pair"), config.krakenPair());
    query.addQueryItem(QStringLiteral("interval"), QString::number(minutes));
    query.addQueryItem(QStringLiteral("since"), QString::number(since));
    return withQuery(
        ServiceHosts::url(krakenService, krakenDefault, QStringLiteral("/0/public/OHLC")), query);
}

CryptoSnapshot readOHLC(const QByteArray& body, const CryptoConfig& config,
                        const CryptoService::Clock& now)
{
    const auto response = json::decodeBytes<Response>(body);
    // Every member is read, so that one that is neither cursor nor candles fails the answer.
    std::optional<std::vector<Candle>> candles;
    if (response.result) {
        json::Path path;
        path.push(QStringLiteral("result"));
        for (const auto& [name, value] : *response.result) {
            path.push(name);
            auto read = readResult(value, path);
            path.pop();
            if (read && !candles)
                candles = std::move(read);
        }
    }
    if (!response.error.empty()) {
        QStringList texts;
        for (const QString& text : response.error)
            texts << text;
        QString joined = texts.join(QStringLiteral(" \u00B7 "));
        joined.remove(QStringLiteral("EQuery:"));
        throw ServiceError::message(joined);
    }

    const CryptoRange range = config.range;
    const qint64 cutoffMs = now().toMSecsSinceEpoch() - windowSeconds(range) * 1000;
    std::vector<Candle> kept;
    for (const Candle& candle : candles.value_or(std::vector<Candle>{})) {
        if (candle.time * 1000 >= cutoffMs && candle.priced)
            kept.push_back(candle);
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Candle& a, const Candle& b) { return a.time < b.time; });
    if (kept.empty())
        throw ServiceError::empty();

    CryptoSnapshot snapshot;
    snapshot.symbol = CryptoConfig::normalize(config.symbol);
    snapshot.pair = snapshot.symbol + QStringLiteral(" / USD");
    snapshot.price = kept.back().close;
    snapshot.open = kept.front().open;
    snapshot.high = kept.front().high;
    snapshot.low = kept.front().low;
    for (const Candle& candle : kept) {
        snapshot.high = std::max(snapshot.high, candle.high);
        snapshot.low = std::min(snapshot.low, candle.low);
        snapshot.volume += candle.volume;
        snapshot.candles.push_back({QDateTime::fromSecsSinceEpoch(candle.time, Qt::UTC),
                                    candle.open, candle.high, candle.low, candle.close,
                                    candle.volume});
    }
    snapshot.change = snapshot.price - snapshot.open;
    snapshot.percent = snapshot.open == 0 ? 0 : snapshot.change / snapshot.open * 100;
    snapshot.range = range;
    snapshot.interval = config.effectiveInterval();
    snapshot.updated = now();
    return snapshot;
}

// ---------------------------------------------------------------- the watchlist

// The watchlist coins the catalog knows, with their CoinGecko ids, in list order.
std::vector<std::pair<QString, QString>> coinGeckoIds(const std::vector<QString>& symbols)
{
    std::vector<std::pair<QString, QString>> ids;
    const auto& catalog = CryptoCatalog::bySymbol();
    for (const QString& symbol : symbols) {
        const auto coin = catalog.constFind(symbol);
        if (coin != catalog.constEnd())
            ids.emplace_back(symbol, coin->coingeckoID);
    }
    return ids;
}

QUrl coinGeckoUrl(const std::vector<std::pair<QString, QString>>& ids)
{
    QStringList list;
    for (const auto& entry : ids)
        list << entry.second;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("vs_currency"), QStringLiteral("usd"));
    query.addQueryItem(QStringLiteral("ids"), list.join(QLatin1Char(',')));
    query.addQueryItem(QStringLiteral("price_change_percentage"), QStringLiteral("24h"));
    query.addQueryItem(QStringLiteral("per_page"), QStringLiteral("250"));
    query.addQueryItem(QStringLiteral("page"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("sparkline"), QStringLiteral("false"));
    return withQuery(ServiceHosts::url(coinGeckoService, coinGeckoDefault,
                                       QStringLiteral("/api/v3/coins/markets")),
                     query);
}

std::map<QString, CryptoWatchQuote>
readCoinGecko(const QByteArray& body, const std::vector<std::pair<QString, QString>>& ids)
{
    const auto markets = json::decodeBytes<std::vector<CoinGeckoMarket>>(body);
    std::map<QString, const CoinGeckoMarket*> byId;
    for (const auto& market : markets)
        byId.emplace(market.id, &market); // the first of an id wins
    std::map<QString, CryptoWatchQuote> quotes;
    for (const auto& [symbol, id] : ids) {
        const auto found = byId.find(id);
        if (found == byId.end())
            continue;
        const CoinGeckoMarket& market = *found->second;
        quotes[symbol] = {symbol, market.name, market.currentPrice, market.priceChange24h};
    }
    return quotes;
}

QUrl tickerUrl(const std::vector<QString>& symbols)
{
    QStringList pairs;
    for (const QString& symbol : symbols)
        pairs << tickerPair(symbol);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("pair"), pairs.join(QLatin1Char(',')));
    return withQuery(
        ServiceHosts::url(krakenService, krakenDefault, QStringLiteral("/0/public/Ticker")), query);
}

std::map<QString, double> readTicker(const QByteArray& body, const std::vector<QString>& symbols)
{
    const auto response = json::decodeBytes<TickerResponse>(body);
    std::map<QString, std::optional<Ticker>> members;
    if (response.result) {
        json::Path path;
        path.push(QStringLiteral("result"));
        for (const auto& [name, value] : *response.result) {
            path.push(name);
            members.emplace(name, readTickerResult(value, path));
            path.pop();
        }
    }
    std::map<QString, double> prices;
    if (!response.error.empty() || !response.result)
        return prices;

    for (const QString& symbol : symbols) {
        const QString code = exchangeCode(symbol);
        // A code may stand inside another listed pair's name (ETH in ETHWUSD): the pair
        // asked for, or its legacy X...Z form, wins over such a name.
        const QString exact[] = {tickerPair(symbol), code + QLatin1String("USD"),
                                 QLatin1Char('X') + code + QLatin1String("ZUSD")};
        const std::optional<Ticker>* chosen = nullptr;
        for (const auto& [name, member] : members) {
            if (!name.contains(code) || !name.contains(QLatin1String("USD")))
                continue;
            if (std::find(std::begin(exact), std::end(exact), name) != std::end(exact)) {
                chosen = &member;
                break;
            }
            if (!chosen)
                chosen = &member;
        }
        if (!chosen || !*chosen)
            continue;
        const auto& last = (*chosen)->c;
        if (const auto price = decimal(last.empty() ? QString() : last.front()))
            prices[symbol] = *price;
    }
    return prices;
}

// Reads a source that only adds to the rows: any failure leaves it empty.
template <class Read>
auto optionalSource(const std::optional<Net::Result>& result, Read read) -> decltype(read({}))
{
    if (!result || !result->ok())
        return {};
    try {
        return read(result->body);
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

CryptoSnapshot CryptoService::fetch(const CryptoConfig& config)
{
    return fetch(config, [] { return QDateTime::currentDateTimeUtc(); });
}

CryptoSnapshot CryptoService::fetch(const CryptoConfig& config, const Clock& now)
{
    const std::vector<QString> symbols = config.effectiveWatchlist();
    const auto ids = coinGeckoIds(symbols);

    // The candles carry the snapshot: when they fail, the other two requests are dropped
    // and the error comes at once.
    std::optional<CryptoSnapshot> candles;
    std::optional<Net::Result> coinGeckoResult;
    std::optional<Net::Result> tickerResult;
    std::vector<Net::Sequence> requests{
        Net::once(ohlcUrl(config, now()),
                  [&](const Net::Result& r) { candles = readOHLC(r.value(), config, now); })};
    try {
        if (!ids.empty())
            requests.push_back(
                Net::once(coinGeckoUrl(ids), [&](const Net::Result& r) { coinGeckoResult = r; }));
    } catch (const ServiceError&) {
        // no CoinGecko figures
    }
    try {
        if (!symbols.empty())
            requests.push_back(
                Net::once(tickerUrl(symbols), [&](const Net::Result& r) { tickerResult = r; }));
    } catch (const ServiceError&) {
        // no exchange prices
    }

    Net::runSequences(requests);
    CryptoSnapshot snapshot = std::move(*candles);

    const auto coinGecko = optionalSource(
        coinGeckoResult, [&](const QByteArray& body) { return readCoinGecko(body, ids); });
    const auto kraken = optionalSource(
        tickerResult, [&](const QByteArray& body) { return readTicker(body, symbols); });

    std::vector<CryptoWatchQuote> rows;
    const auto& catalog = CryptoCatalog::bySymbol();
    for (const QString& symbol : symbols) {
        CryptoWatchQuote row;
        row.symbol = symbol;
        const auto gecko = coinGecko.find(symbol);
        const auto price = kraken.find(symbol);
        if (gecko != coinGecko.end())
            row.name = gecko->second.name;
        else if (const auto coin = catalog.constFind(symbol); coin != catalog.constEnd())
            row.name = coin->name;
        else
            row.name = symbol;
        if (price != kraken.end())
            row.price = price->second;
        else if (gecko != coinGecko.end())
            row.price = gecko->second.price;
        if (gecko != coinGecko.end())
            row.percent24h = gecko->second.percent24h;
        rows.push_back(std::move(row));
    }

    // The selected coin's row shows the candles' price, so that row and chart agree.
    const QString selected = CryptoConfig::normalize(config.symbol);
    const auto own = std::find_if(rows.begin(), rows.end(), [&](const CryptoWatchQuote& row) {
        return row.symbol == selected;
    });
    if (own != rows.end())
        own->price = snapshot.price;
    snapshot.watchlist = std::move(rows);
    return snapshot;
}
