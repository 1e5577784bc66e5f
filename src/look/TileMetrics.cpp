#include "TileMetrics.h"

#include "look/Typography.h"
#include "model/StockTypes.h"

#include <algorithm>

namespace {

qreal offsetHeight()
{
    return 8.0 * Typography::offset();
}

} // namespace

qreal TileMetrics::height(WidgetKind kind)
{
    qreal base = 256;
    switch (kind) {
    case WidgetKind::stocks:
        return stocksHeight(4, StockChartStyle::candlestick);
    case WidgetKind::links:
        return linksHeight(6);
    case WidgetKind::custom:
        base = 180;
        break;
    case WidgetKind::clock:
    case WidgetKind::nowPlaying:
        base = 236;
        break;
    case WidgetKind::yearPlaxa:
        base = 248;
        break;
    case WidgetKind::brenitIntel:
        base = 250;
        break;
    case WidgetKind::almanac:
        base = 280;
        break;
    case WidgetKind::web:
    case WidgetKind::timer:
    case WidgetKind::tasks:
    case WidgetKind::brenitTimeline:
        base = 320;
        break;
    case WidgetKind::weather:
    case WidgetKind::news:
    case WidgetKind::art:
    case WidgetKind::earth:
        base = 328;
        break;
    case WidgetKind::animalOfDay:
        base = 336;
        break;
    case WidgetKind::nextLaunch:
    case WidgetKind::onThisDay:
        base = 344;
        break;
    case WidgetKind::horoscope:
    case WidgetKind::tarot:
    case WidgetKind::currency:
    case WidgetKind::spotifySearch:
    case WidgetKind::temperatureMap:
    case WidgetKind::template_:
    case WidgetKind::magicEightBall:
        base = 360;
        break;
    case WidgetKind::wordOfDay:
    case WidgetKind::fortuneCookie:
        base = 380;
        break;
    case WidgetKind::system:
    case WidgetKind::calculator:
        base = 420;
        break;
    case WidgetKind::radar:
    case WidgetKind::seismicPulse:
        base = 430;
        break;
    case WidgetKind::pulse:
    case WidgetKind::newsTicker:
    case WidgetKind::geoIP:
        base = 440;
        break;
    case WidgetKind::crypto:
        base = 474;
        break;
    case WidgetKind::moon:
    case WidgetKind::air:
    case WidgetKind::calendar:
    case WidgetKind::overhead:
    case WidgetKind::aurora:
    case WidgetKind::network:
    case WidgetKind::brenit:
    case WidgetKind::brenitCounters:
    case WidgetKind::tamsholt:
        break;
    }
    qreal height = base + offsetHeight();
    // The enlarged focus copy of the crypto tile needs room for its larger chart.
    if (kind == WidgetKind::crypto && Typography::offsetOverride())
        height += 32;
    return height;
}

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
    const int rows = std::max((count + 1) / 2, 1);
    return std::max(qreal(rows * 44 + 68), qreal(152)) + offsetHeight();
}

qreal TileMetrics::previewWidth(WidgetKind kind)
{
    switch (kind) {
    case WidgetKind::moon:
    case WidgetKind::horoscope:
    case WidgetKind::air:
    case WidgetKind::calendar:
    case WidgetKind::clock:
    case WidgetKind::links:
    case WidgetKind::custom:
    case WidgetKind::art:
        return 372;
    case WidgetKind::weather:
    case WidgetKind::nowPlaying:
    case WidgetKind::nextLaunch:
    case WidgetKind::earth:
    case WidgetKind::aurora:
    case WidgetKind::magicEightBall:
        return 390;
    case WidgetKind::template_: // the gallery shows a definition at a width of its own
    case WidgetKind::tarot:
    case WidgetKind::spotifySearch:
    case WidgetKind::animalOfDay:
    case WidgetKind::overhead:
    case WidgetKind::onThisDay:
    case WidgetKind::timer:
    case WidgetKind::tasks:
    case WidgetKind::brenit:
    case WidgetKind::tamsholt:
        return 408;
    case WidgetKind::news:
    case WidgetKind::stocks:
    case WidgetKind::system:
    case WidgetKind::network:
        return 430;
    case WidgetKind::brenitCounters:
    case WidgetKind::brenitIntel:
        return 444;
    case WidgetKind::currency:
    case WidgetKind::yearPlaxa:
    case WidgetKind::seismicPulse:
        return 480;
    case WidgetKind::brenitTimeline:
        return 516;
    case WidgetKind::pulse:
    case WidgetKind::almanac:
    case WidgetKind::temperatureMap:
        return 560;
    default:
        return 440;
    }
}
