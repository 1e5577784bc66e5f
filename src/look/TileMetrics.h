#pragma once

#include "model/WidgetKind.h"

#include <QtGlobal>

enum class StockChartStyle;

// The fixed height of each widget kind's tile, in layout points, grown by eight points per
// step of the widget text offset (the same offset, override included, as the fonts).
class TileMetrics {
public:
    TileMetrics() = delete;

    // The kind's own height; kinds without one of their own have the common 256.
    static qreal height(WidgetKind kind);
    // The markets tile for a number of quotes drawn in a chart style.
    static qreal stocksHeight(int count, StockChartStyle style);
    // The quick-links tile for a number of links (two per row).
    static qreal linksHeight(int count);
    // The width a tile of the kind is drawn at on its own, as a gallery preview; the kiosk
    // player draws it twice as large.
    static qreal previewWidth(WidgetKind kind);
};
