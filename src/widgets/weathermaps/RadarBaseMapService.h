#pragma once

#include "model/Place.h"
#include "model/RadarTypes.h"

#include <QDateTime>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>

// The toned map under the radar frames, drawn from the bundled land outlines in Web Mercator
// over exactly the area a frame image covers, and kept in memory for six hours. Safe to call
// from any thread; the drawing takes a few milliseconds and belongs on a worker thread.
class RadarBaseMapService {
public:
    RadarBaseMapService() = delete;

    struct Region {
        double centerLatitude = 0;
        double centerLongitude = 0;
        double latitudeSpan = 0;
        double longitudeSpan = 0;
    };

    // The styled map, or nothing (a region that cannot be formed, or a failure of the last
    // 300 seconds for the same key). Never throws. Drawn `pixels` large, the size it is shown
    // at, or mapSize(aspect) without one; a kept map serves only requests of its own size.
    static std::optional<QImage> snapshot(const Place& place, RadarRange range,
                                          RadarBrightness brightness, double aspect,
                                          const QSize& pixels = QSize());

    // The area a frame shows for the map's aspect ratio (clamped to 0.8...3.5).
    static std::optional<Region> region(const Place& place, RadarRange range, double aspect);
    // "52520,13405,regional,bright,32"; empty for values that are not finite.
    static QString key(const Place& place, RadarRange range, RadarBrightness brightness,
                       double aspect);
    static double clampedAspect(double aspect);
    // The map's size in pixels: 760 high, 760 x aspect wide.
    static QSize mapSize(double aspect);

    static constexpr qint64 lifetimeSeconds = 21'600;
    static constexpr qint64 failureBlockSeconds = 300;
    // Maps kept at once; the least recently used goes first.
    static constexpr std::size_t cacheLimit = 12;

    static void setClockForTesting(std::function<QDateTime()> clock);
    // Replaces the drawing (an empty function restores it), so tests can count and fail it.
    static void setRendererForTesting(
        std::function<std::optional<QImage>(const Region&, const QSize&)> renderer);
    static void resetForTesting();
    static std::size_t cachedCountForTesting();
};

// Tones a map picture with saturation, brightness and contrast controls per brightness.
class RadarBaseMapStyler {
public:
    RadarBaseMapStyler() = delete;
    static QImage style(const QImage& image, RadarBrightness brightness);
};
