#pragma once

#include "model/JsonCoder.h"
#include "model/Place.h"

#include <QByteArray>
#include <QDateTime>
#include <QHashFunctions>
#include <QString>

#include <optional>
#include <vector>

// The area a temperature map shows; identified by its case name.
enum class TemperatureRegion { usa, europe, africa };
VANTOBEL_JSON_ENUM(TemperatureRegion, usa, europe, africa)

// The temperature shown for each city: the day's maximum, the current reading, the minimum.
enum class TemperatureMetric { high, current, low };
VANTOBEL_JSON_ENUM(TemperatureMetric, high, current, low)

// One city of a temperature map, stored like every named place.
struct TemperatureMapCity : Place {
    // "Paris|48.8566|2.3522": the name and both coordinates to four decimals. Equality and
    // hashing use the three fields, not this text.
    QString id() const;
    // A city of a built-in list, named in UTF-8.
    static TemperatureMapCity named(const char* name, double latitude, double longitude);

    bool operator==(const TemperatureMapCity&) const = default;
};

size_t qHash(const TemperatureMapCity& city, size_t seed = 0) noexcept;

// The settings of one temperature-map widget. A widget without one is treated as usa / high.
struct TemperatureMapConfig {
    TemperatureRegion region = TemperatureRegion::usa;
    TemperatureMetric metric = TemperatureMetric::high;
    std::optional<bool> celsius; // empty: the home unit, else the locale's
    std::optional<bool> mapOnly; // empty counts as false
    std::optional<std::vector<TemperatureMapCity>> cities; // empty: the region's own list

    // The user's own cities (at most the first 10) when there are any, else the built-in list
    // of the given region.
    std::vector<TemperatureMapCity> effectiveCities(TemperatureRegion forRegion) const;

    // The built-in cities of a region, in map order.
    static const std::vector<TemperatureMapCity>& builtInCities(TemperatureRegion region);
    static constexpr std::size_t maxOwnCities = 10;

    template <class V> void codec(V& v)
    {
        v.field("region", region);
        v.field("metric", metric);
        v.field("celsius", celsius);
        v.field("mapOnly", mapOnly);
        v.field("cities", cities);
    }
    bool operator==(const TemperatureMapConfig&) const = default;
};

// One city value on the map, identified by its name.
struct TemperatureMapPoint {
    QString name;
    double latitude = 0;
    double longitude = 0;
    double value = 0; // in the snapshot's unit

    const QString& id() const { return name; }

    template <class V> void codec(V& v)
    {
        v.field("name", name);
        v.field("latitude", latitude);
        v.field("longitude", longitude);
        v.field("value", value);
    }
    bool operator==(const TemperatureMapPoint&) const = default;
};

// A geographic box in degrees.
struct TemperatureMapBounds {
    double minLat = 0;
    double maxLat = 0;
    double minLon = 0;
    double maxLon = 0;

    template <class V> void codec(V& v)
    {
        v.field("minLat", minLat);
        v.field("maxLat", maxLat);
        v.field("minLon", minLon);
        v.field("maxLon", maxLon);
    }
    bool operator==(const TemperatureMapBounds&) const = default;
};

// The fetched data of one temperature map.
struct TemperatureMapSnapshot {
    TemperatureRegion region = TemperatureRegion::usa;
    TemperatureMetric metric = TemperatureMetric::high;
    bool celsius = true; // unit of every value
    std::vector<TemperatureMapPoint> points;
    std::optional<std::vector<TemperatureMapPoint>> backgroundPoints;
    QDateTime updated;
    std::optional<QByteArray> imageData;        // PNG heat map covering bounds
    std::optional<TemperatureMapBounds> bounds; // empty: the region's standard box
    std::optional<QString> areaTitle;

    template <class V> void codec(V& v)
    {
        v.field("region", region);
        v.field("metric", metric);
        v.field("celsius", celsius);
        v.field("points", points);
        v.field("backgroundPoints", backgroundPoints);
        v.field("updated", updated);
        v.field("imageData", imageData);
        v.field("bounds", bounds);
        v.field("areaTitle", areaTitle);
    }
};
