#pragma once

#include "model/WidgetPayload.h"

#include <QDateTime>

// Payloads the benchmarks and the idle boards fill their caches with.
namespace BenchSamples {

// Lisbon's weather with a week of days, updated at `at`.
inline WidgetPayload weather(const QDateTime& at)
{
    WeatherSnapshot weather;
    weather.temp = 18;
    weather.windUnit = QStringLiteral("km/h");
    weather.updated = at;
    weather.sunrise = at.addSecs(-20000);
    weather.timeZoneIdentifier = QStringLiteral("Europe/Lisbon");
    for (int d = 0; d < 7; ++d)
        weather.days.push_back({at.addDays(d), 3, 20 + d, 10 + d});
    return {weather};
}

// Four stock quotes, each with a day of half-hour candles from `firstCandle` (about 7 kB).
inline WidgetPayload stocks(const QDateTime& firstCandle)
{
    std::vector<StockQuote> quotes;
    for (const char* symbol : {"AAPL", "MSFT", "NVDA", "TSLA"}) {
        StockQuote quote{QString::fromLatin1(symbol),
                         QStringLiteral("Company"),
                         "123.45",
                         "+1.2",
                         "+0.98%",
                         true,
                         {},
                         std::vector<StockCandle>{},
                         {}};
        for (int k = 0; k < 48; ++k) {
            quote.spark.push_back(100 + k * 0.5);
            quote.candles->push_back(
                {firstCandle.addSecs(k * 1800), 100.0 + k, 101.5 + k, 99.0 + k, 100.5 + k});
        }
        quotes.push_back(std::move(quote));
    }
    return {quotes};
}

// Eight headlines of one source, ten minutes apart, the newest at `now`.
inline WidgetPayload news(const QDateTime& now)
{
    Headlines headlines;
    for (int i = 0; i < 8; ++i) {
        NewsItem item;
        item.id = QUuid::createUuid();
        item.title = QStringLiteral("Harbour works reach the old quay, story %1").arg(i + 1);
        item.source = QStringLiteral("The Loopback Gazette");
        item.date = now.addSecs(-600 * i);
        item.link = QUrl(QStringLiteral("http://127.0.0.1:9/story/%1").arg(i));
        headlines.items.push_back(std::move(item));
    }
    return {headlines};
}

} // namespace BenchSamples
