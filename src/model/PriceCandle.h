#pragma once

#include "model/JsonCoder.h"

#include <QDateTime>

// One open-high-low-close bar of a price chart, the same wherever a price is charted (markets
// quotes, crypto pairs). Stored under the same five required keys everywhere.
struct PriceCandle {
    QDateTime date; // start of the bar
    double open = 0;
    double high = 0;
    double low = 0;
    double close = 0;

    template <class V> void codec(V& v)
    {
        v.field("date", date);
        v.field("open", open);
        v.field("high", high);
        v.field("low", low);
        v.field("close", close);
    }
    bool operator==(const PriceCandle&) const = default;
};
