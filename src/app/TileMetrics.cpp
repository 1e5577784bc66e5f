/*
 * Works out the height a tile needs before it is built: most kinds look up a base in a table,
 * while stocks and links grow with their number of rows. Each result then takes on the same extra
 * height for the current text size offset.
 */
#include "TileMetrics.h"

#include "app/Typography.h"
#include "model/StockTypes.h"

#include <QHash>

#include <algorithm>

namespace {

qreal offsetHeight()
{
    return 8.0 * Typography::offset();
}

} // namespace

qreal TileMetrics::height(const QString& kindKey)
{
    // With only the kind to go by, four candlestick rows are assumed: 4 * 64 + 64 = 320, and 34
    // more makes 354 before the text offset.
    if (kindKey == QLatin1String("stocks"))
        return stocksHeight(4, StockChartStyle::candlestick);
    if (kindKey == QLatin1String("links"))
        return linksHeight(6);
    // Filled once, on the first call that gets here; a key it does not list gets 256.
    static const auto bases = [] {
        // Kinds by their stored keys, separated by spaces.
        const std::pair<int, const char*> groups[] = {
            {180, "custom"},
            {236, "clock nowPlaying"},
            {248, "yearPlaxa"},
            {250, "brenitIntel"},
            {280, "almanac"},
            {320, "web timer tasks brenitTimeline"},
            {328, "weather news art earth"},
            {336, "animalOfDay"},
            {344, "nextLaunch onThisDay"},
            {360, "horoscope tarot currency spotifySearch temperatureMap template magicEightBall"},
            {380, "wordOfDay fortuneCookie"},
            {420, "system calculator"},
            {430, "radar seismicPulse"},
            {440, "pulse newsTicker geoIP"},
            {474, "crypto"},
        };
        QHash<QString, int> table;
        for (const auto& [base, kinds] : groups) {
            for (const QString& kind : QString::fromLatin1(kinds).split(QLatin1Char(' ')))
                table.insert(kind, base);
        }
        return table;
    }();
    qreal height = bases.value(kindKey, 256) + offsetHeight();
    // The enlarged focus copy of the crypto tile needs room for its larger chart.
    if (kindKey == QLatin1String("crypto") && Typography::offsetOverride())
        height += 32;
    return height;
}

// One sparkline row gives 50 + 64 = 114, which the floor lifts to 150. A count of zero is measured
// as one row.
qreal TileMetrics::stocksHeight(int count, StockChartStyle style)
{
    qreal row = 64;
    switch (style) {
    case StockChartStyle::candlestick:
        row = 64;
        break;
    case StockChartStyle::line:
        row = 56;
        break;
    case StockChartStyle::sparkline:
        row = 50;
        break;
    }
    const qreal body = row * std::max(count, 1) + 64;
    return std::max(body, qreal(150)) + 34 + offsetHeight();
}

qreal TileMetrics::linksHeight(int count)
{
    // Two links share a row and an odd one takes a row of its own: 5 links make 3 rows, 3 * 44 +
    // 68 = 200.
    const int rows = std::max((count + 1) / 2, 1);
    return std::max(qreal(rows * 44 + 68), qreal(152)) + offsetHeight();
}
