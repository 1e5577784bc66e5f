/*
 * Tile heights come from the kind's look or from a row count with a minimum, and the text offset
 * is added after that minimum.
 */
#include "TileMetrics.h"

#include "look/KindLooks.h"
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
    const KindLook& look = KindLooks::of(kind);
    // A height computed by the look is returned as it is, without the offset growth added below.
    if (look.heightNow)
        return look.heightNow();
    return look.height + offsetHeight();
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
    // Adding one before halving rounds odd counts up: 5 links take 3 rows, 3 * 44 + 68 = 200,
    // while one row's 112 is raised to 152.
    const int rows = std::max((count + 1) / 2, 1);
    return std::max(qreal(rows * 44 + 68), qreal(152)) + offsetHeight();
}

qreal TileMetrics::previewWidth(WidgetKind kind)
{
    return KindLooks::of(kind).previewWidth;
}
