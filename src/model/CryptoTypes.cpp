/*
 * Turns the stored crypto settings into values a fetch can use. The watchlist and the exchange
 * pair both pass through normalize(), so different spellings of one coin compare equal and lead to
 * the same pair. The interval is checked against the list its range offers, with a default per
 * range as the fallback. The stored fields are only read, and no symbol is checked against the
 * coin catalog.
 */
#include "CryptoTypes.h"

#include <QTextBoundaryFinder>

#include <algorithm>

// The lists are statics because callers receive a reference. The year case leaves the switch and
// returns at the end, so every path returns a list while the switch needs no default label.
const std::vector<CryptoInterval>& allowedIntervals(CryptoRange range)
{
    using enum CryptoInterval;
    static const std::vector<CryptoInterval> hourly{minute, fiveMinutes};
    static const std::vector<CryptoInterval> halfDay{fiveMinutes, fifteenMinutes, hour};
    static const std::vector<CryptoInterval> daily{fiveMinutes, fifteenMinutes, hour, fourHours};
    static const std::vector<CryptoInterval> weekly{hour, fourHours};
    static const std::vector<CryptoInterval> monthly{fourHours, day};
    static const std::vector<CryptoInterval> yearly{day, week};
    switch (range) {
    case CryptoRange::hour:
        return hourly;
    case CryptoRange::twelveHours:
        return halfDay;
    case CryptoRange::day:
        return daily;
    case CryptoRange::week:
        return weekly;
    case CryptoRange::month:
        return monthly;
    case CryptoRange::year:
        break;
    }
    return yearly;
}

// Each result must also appear in allowedIntervals() for the same range, because
// effectiveInterval() returns it without another check. It need not be the first entry there: a
// day offers five minutes first but defaults to fifteen.
CryptoInterval defaultInterval(CryptoRange range)
{
    switch (range) {
    case CryptoRange::hour:
        return CryptoInterval::minute;
    case CryptoRange::twelveHours:
        return CryptoInterval::fiveMinutes;
    case CryptoRange::day:
        return CryptoInterval::fifteenMinutes;
    case CryptoRange::week:
        return CryptoInterval::hour;
    case CryptoRange::month:
        return CryptoInterval::fourHours;
    case CryptoRange::year:
        break;
    }
    return CryptoInterval::day;
}

CryptoConfig CryptoConfig::defaultConfig()
{
    CryptoConfig config;
    config.symbol = QStringLiteral("BTC");
    config.watchlist =
        std::vector<QString>{QStringLiteral("BTC"), QStringLiteral("ETH"), QStringLiteral("SOL"),
                             QStringLiteral("XRP"), QStringLiteral("DOGE")};
    config.range = CryptoRange::twelveHours;
    config.interval = CryptoInterval::fiveMinutes;
    return config;
}

namespace {

// The first `count` user-perceived characters, so that no letter is cut in half.
QString firstCharacters(const QString& text, int count)
{
    // The finder starts at position 0 and returns -1 once no boundary is left, so text shorter
    // than `count` comes back whole. The position counts UTF-16 units, which can exceed the number
    // of characters seen.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    while (finder.toNextBoundary() != -1) {
        if (++seen == count)
            return text.left(finder.position());
    }
    return text;
}

} // namespace

QString CryptoConfig::normalize(const QString& text)
{
    // The separators go before the suffix test, so every spelling of a pair ends the same way: "
    // btc/usd " becomes "BTC/USD", then "BTCUSD", then "BTC".
    QString symbol = text.trimmed().toUpper();
    symbol.remove(QLatin1Char('/'));
    symbol.remove(QLatin1Char('-'));
    symbol.remove(QLatin1Char('_'));
    if (symbol.endsWith(QLatin1String("USD")))
        symbol.chop(3);
    // Reached by blank text and also by "USD" alone, which the suffix cut empties.
    if (symbol.isEmpty())
        return QStringLiteral("BTC");
    return firstCharacters(symbol, 12);
}

std::vector<QString> CryptoConfig::effectiveWatchlist() const
{
    std::vector<QString> list;
    for (const QString& entry : watchlist.value_or(std::vector<QString>{})) {
        // Comparing normalised forms makes "eth" and "ETH-USD" one entry; the first occurrence
        // sets the position.
        const QString normalized = normalize(entry);
        if (std::find(list.begin(), list.end(), normalized) == list.end())
            list.push_back(normalized);
    }
    const QString selected = normalize(symbol);
    // A missing selected coin goes to the front, where the cut to ten below cannot drop it.
    if (std::find(list.begin(), list.end(), selected) == list.end())
        list.insert(list.begin(), selected);
    if (list.size() > 10)
        list.resize(10);
    return list;
}

CryptoInterval CryptoConfig::effectiveInterval() const
{
    const auto& allowed = allowedIntervals(range);
    if (std::find(allowed.begin(), allowed.end(), interval) != allowed.end())
        return interval;
    return defaultInterval(range);
}

QString CryptoConfig::krakenPair() const
{
    const QString normalized = normalize(symbol);
    // Kraken's name for bitcoin is XBT; other symbols just get the suffix, so "ETH" gives
    // "ETHUSD".
    if (normalized == QLatin1String("BTC"))
        return QStringLiteral("XBTUSD");
    return normalized + QStringLiteral("USD");
}
