#pragma once

#include "model/JsonCoder.h"

// Which parts the moon tile draws. Every switch is on unless stored off; all are written.
struct MoonConfig {
    bool showsWeekStrip = true;
    bool showsCycleRing = true;
    bool showsAge = true;
    bool showsNextEvents = true;
    bool showsCountdowns = true; // only shown together with the next events
    bool showsTrend = true;

    template <class V> void codec(V& v)
    {
        v.field("showsWeekStrip", showsWeekStrip, json::Default);
        v.field("showsCycleRing", showsCycleRing, json::Default);
        v.field("showsAge", showsAge, json::Default);
        v.field("showsNextEvents", showsNextEvents, json::Default);
        v.field("showsCountdowns", showsCountdowns, json::Default);
        v.field("showsTrend", showsTrend, json::Default);
    }
    bool operator==(const MoonConfig&) const = default;
};
