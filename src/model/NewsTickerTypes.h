#pragma once

#include "model/JsonCoder.h"
#include "model/NewsWireTypes.h"

// The settings of one news wire widget; an absent slot means these defaults.
struct NewsTickerConfig {
    NewsChannel channel = NewsChannel::all;
    // Kept as stored; the tile bounds it when it rotates.
    qint64 rotateSeconds = 120;
    bool showsSummary = true;

    template <class V> void codec(V& v)
    {
        v.field("channel", channel, json::Default);
        v.field("rotateSeconds", rotateSeconds, json::Default);
        v.field("showsSummary", showsSummary, json::Default);
    }
    bool operator==(const NewsTickerConfig&) const = default;
};
