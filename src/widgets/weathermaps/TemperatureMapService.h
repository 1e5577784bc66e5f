#pragma once

#include "model/TemperatureMapTypes.h"

#include <QByteArray>
#include <QDateTime>
#include <QUrl>

#include <optional>
#include <vector>

// The data of a temperature map: a heat-map picture of the 2-metre temperature over a box
// (from a WMS service) and one value per city (one forecast request for all cities), plus the
// built-in city tables. Blocks; worker threads only.
class TemperatureMapService {
public:
    TemperatureMapService() = delete;

    // Fails with the heat map's error (NetError, ServiceError). City values that cannot be had
    // fall back on the last good ones for the same cities, metric and unit; the snapshot's
    // `updated` is then the time of those values.
    static TemperatureMapSnapshot
    fetch(TemperatureRegion region, TemperatureMetric metric, bool celsius,
          const std::optional<std::vector<TemperatureMapCity>>& cities);

    static TemperatureMapBounds bounds(TemperatureRegion region,
                                       const std::vector<TemperatureMapCity>& cities);
    static TemperatureMapBounds fittingBounds(const std::vector<TemperatureMapCity>& cities);
    static TemperatureMapBounds defaultBounds(TemperatureRegion region);
    static const std::vector<TemperatureMapCity>& sampleCities(TemperatureRegion region);
    static QString regionTitle(TemperatureRegion region);
    // The 139 cities offered for choosing, sorted by name.
    static const std::vector<TemperatureMapCity>& catalog();

    static QUrl heatmapUrl(TemperatureMetric metric, const TemperatureMapBounds& bounds);
    static QUrl sampleUrl(const std::vector<TemperatureMapCity>& cities, bool celsius);
    static QString cacheKey(const std::vector<TemperatureMapCity>& cities, TemperatureMetric metric,
                            bool celsius);
    // The values of an answer, paired with the cities by position; a single object stands
    // for a one-element list. Nothing when the body is no answer at all. Only the readPart
    // of the body is read.
    static std::optional<std::vector<TemperatureMapPoint>>
    parseSamples(const QByteArray& body, const std::vector<TemperatureMapCity>& cities,
                 TemperatureMetric metric);
    // The part of an answer that is read: every list cut to maxCities (the answers of the
    // cities, and the daily values of which only the first is used).
    static QByteArray readPart(const QByteArray& body);

    static constexpr std::size_t maxCities = 10;
    static constexpr std::size_t sampleCacheLimit = 64;

    static void resetCacheForTesting();
};
