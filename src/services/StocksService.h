#pragma once

#include "model/StockTypes.h"
#include "services/Net.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

// The quotes of the markets widget: the quote texts from the Nasdaq quote API, the candles of
// each quote from the Yahoo Finance chart API (a primary host, then a secondary one), and the
// Nasdaq chart series as the line of a quote without candles. All symbols are fetched at the
// same time; every symbol's own requests follow one another. Blocks; run it on a worker
// thread.
class StocksService {
public:
    using Clock = std::function<QDateTime()>;

    StocksService() = delete;

    // One quote per symbol that could be quoted, in the order asked for (trimmed and
    // upper-cased; blank entries are dropped, repeats are kept). Symbols that fail are left
    // out; throws ServiceError::empty when none yields a quote.
    static std::vector<StockQuote> fetch(const std::vector<QString>& symbols,
                                         const StockChartConfig& chart);
    // The same with the clock that dates the Nasdaq chart series.
    static std::vector<StockQuote> fetch(const std::vector<QString>& symbols,
                                         const StockChartConfig& chart, const Clock& now);

    // The session of every chart request, kept apart from the process-wide one: the chart
    // API answers a plain browser agent and JSON only.
    static const Net::Session& chartSession();
};
