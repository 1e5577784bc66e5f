#pragma once

#include "model/JsonCoder.h"
#include "model/Place.h"

#include <optional>

// How far the radar map reaches around its centre place.
enum class RadarRange { local, regional, wide };
VANTOBEL_JSON_ENUM(RadarRange, local, regional, wide)

// Brightness of the base map under the radar frames.
enum class RadarBrightness { dim, balanced, bright };
VANTOBEL_JSON_ENUM(RadarBrightness, dim, balanced, bright)

// The settings of one radar widget. Every key may be missing; a present key of the wrong type
// or an unknown case still fails.
struct RadarConfig {
    // Empty: the tile factory falls back to the widget's place, the home place, San Francisco.
    std::optional<Place> place;
    RadarRange range = RadarRange::regional;
    bool autoPlays = true;
    bool showsLegend = true;
    bool showsRings = true;
    RadarBrightness mapBrightness = RadarBrightness::bright;

    // Used wherever a radar widget stores no configuration; an empty object decodes to it.
    static RadarConfig defaultConfig() { return {}; }

    template <class V> void codec(V& v)
    {
        v.field("place", place);
        v.field("range", range, json::Default);
        v.field("autoPlays", autoPlays, json::Default);
        v.field("showsLegend", showsLegend, json::Default);
        v.field("showsRings", showsRings, json::Default);
        v.field("mapBrightness", mapBrightness, json::Default);
    }
    bool operator==(const RadarConfig&) const = default;
};
