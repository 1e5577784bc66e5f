/*
 * Turns a place, range, brightness and aspect into a toned map picture and reuses recent ones. A
 * request looks in the cache and the failure notes under the lock, releases it while the area is
 * worked out, drawn and toned, then takes it again to store the outcome. Two threads that miss the
 * same map at once may therefore both draw it, and the later result replaces the earlier. Cache,
 * failures and the replaceable clock and renderer share one process-wide state behind a single
 * mutex.
 */
#include "RadarBaseMapService.h"

#include "platform/ShutdownFlag.h"
#include "services/Freshness.h"
#include "services/WorldMap.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <list>
#include <map>
#include <mutex>
#include <numbers>

namespace {

// Key and size together identify a map; snapshot removes an equal pair before it adds one, so the
// list holds no duplicates.
struct Entry {
    QString key;
    QSize size; // asked for
    QImage image;
    QDateTime made;
};

struct State {
    std::mutex lock;
    std::list<Entry> cache; // least recently used first
    // Noted by key without the size, so a failure at one size also holds back drawing at other
    // sizes.
    std::map<QString, QDateTime> failures;
    std::function<QDateTime()> clock;
    std::function<std::optional<QImage>(const RadarBaseMapService::Region&, const QSize&)> renderer;
};

State& state()
{
    static State s;
    return s;
}

// The width of the whole Mercator world and the longer edge of the frame, in the same units.
// Regional spans 512 / 32768 x 360 = 5.625 degrees of longitude, wide twice that.
struct RangeInfo {
    double world;
    double side;
};

RangeInfo rangeInfo(RadarRange range)
{
    switch (range) {
    case RadarRange::local:
        return {32768, 281.6};
    case RadarRange::regional:
        return {32768, 512};
    case RadarRange::wide:
        break;
    }
    return {16384, 512};
}

QString rangeName(RadarRange range)
{
    switch (range) {
    case RadarRange::local:
        return QStringLiteral("local");
    case RadarRange::regional:
        return QStringLiteral("regional");
    case RadarRange::wide:
        break;
    }
    return QStringLiteral("wide");
}

QString brightnessName(RadarBrightness brightness)
{
    switch (brightness) {
    case RadarBrightness::dim:
        return QStringLiteral("dim");
    case RadarBrightness::balanced:
        return QStringLiteral("balanced");
    case RadarBrightness::bright:
        break;
    }
    return QStringLiteral("bright");
}

// The inverse Mercator row: v = world / 2 is the equator, v = 0 about 85.05 degrees north.
double latitudeOfRow(double v, double world)
{
    return std::atan(std::sinh((1 - 2 * v / world) * std::numbers::pi)) * 180 / std::numbers::pi;
}

double longitudeOfColumn(double u, double world)
{
    return u / world * 360 - 180;
}

// The map in the dark style: sea, land and a faint coast, drawn from the land outlines.
std::optional<QImage> drawMap(const RadarBaseMapService::Region& region, const QSize& size)
{
    if (size.isEmpty())
        return std::nullopt;
    const double west = region.centerLongitude - region.longitudeSpan / 2;
    const double north = region.centerLatitude + region.latitudeSpan / 2;
    const double south = region.centerLatitude - region.latitudeSpan / 2;
    // The world size at which the area is as wide as the picture.
    const double world = size.width() * 360.0 / region.longitudeSpan;
    const QPointF topLeft = WorldMap::webMercator(north, west, world);
    const QPointF bottom = WorldMap::webMercator(south, west, world);
    // Written as a negation so that a NaN row also ends here, before the height difference is
    // divided by below.
    if (!(bottom.y() > topLeft.y()))
        return std::nullopt;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor::fromRgbF(0.055f, 0.09f, 0.14f));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Mercator stretches rows; the picture's height is the frame's, so rows scale apart.
    painter.scale(1.0, size.height() / (bottom.y() - topLeft.y()));
    // One degree of margin on each side keeps outlines cut at the box's edge, and their strokes,
    // out of the picture.
    const QRectF box(QPointF(west - 1, south - 1),
                     QPointF(west + region.longitudeSpan + 1, north + 1));
    const QPainterPath land = WorldMap::mercatorLand(box, world, topLeft);
    painter.setPen(QPen(QColor::fromRgbF(0.34f, 0.42f, 0.52f, 0.7f), 1.0));
    painter.setBrush(QColor::fromRgbF(0.15f, 0.19f, 0.24f));
    painter.drawPath(land);
    // The painter has to let go of the image before it is moved into the result.
    painter.end();
    return image;
}

// Call with the lock held, since the clock can be replaced from another thread. A replacement
// clock must not call back into the service: the mutex is not recursive.
QDateTime now(State& s)
{
    return s.clock ? s.clock() : QDateTime::currentDateTimeUtc();
}

} // namespace

double RadarBaseMapService::clampedAspect(double aspect)
{
    return std::clamp(aspect, 0.8, 3.5);
}

QSize RadarBaseMapService::mapSize(double aspect)
{
    // Widths run from 608 at aspect 0.8 to 2660 at 3.5.
    return {int(std::lround(760 * clampedAspect(aspect))), 760};
}

QString RadarBaseMapService::key(const Place& place, RadarRange range, RadarBrightness brightness,
                                 double aspect)
{
    if (!std::isfinite(place.latitude) || !std::isfinite(place.longitude) || !std::isfinite(aspect))
        return {};
    // Rounding lets near-equal requests share a map: places to a thousandth of a degree, aspects
    // to a twentieth. Aspects 1.59 and 1.61 both become 32.
    return QStringList{QString::number(std::llround(place.latitude * 1000)),
                       QString::number(std::llround(place.longitude * 1000)), rangeName(range),
                       brightnessName(brightness),
                       QString::number(std::llround(clampedAspect(aspect) * 20))}
        .join(QLatin1Char(','));
}

std::optional<RadarBaseMapService::Region>
RadarBaseMapService::region(const Place& place, RadarRange range, double aspect)
{
    const double a = clampedAspect(aspect);
    const RangeInfo info = rangeInfo(range);
    // The longer edge keeps the full side: 512 x 320 for aspect 1.6, 409.6 x 512 for 0.8.
    const double width = a >= 1 ? info.side : info.side * a;
    const double height = a >= 1 ? info.side / a : info.side;
    const double phi = place.latitude * std::numbers::pi / 180;
    const double x = (place.longitude + 180) / 360 * info.world;
    const double y =
        (1 - std::log(std::tan(phi) + 1 / std::cos(phi)) / std::numbers::pi) / 2 * info.world;
    // Comes down to x - width / 2, with the place in the middle: a width of 281.6 gives x - 256 +
    // 115.2 = x - 140.8.
    const double left = x - 256 + (512 - width) / 2;
    const double top = y - 256 + (512 - height) / 2;
    const double right = left + width;
    const double bottom = top + height;
    const double topLat = latitudeOfRow(top, info.world);
    const double bottomLat = latitudeOfRow(bottom, info.world);
    const double leftLon = longitudeOfColumn(left, info.world);
    const double rightLon = longitudeOfColumn(right, info.world);
    Region region;
    // The floor keeps the spans positive, as drawMap divides by the longitude span. A NaN passes
    // through std::max as its first argument and is caught by the check below.
    region.latitudeSpan = std::max(topLat - bottomLat, 0.01);
    region.longitudeSpan = std::max(rightLon - leftLon, 0.01);
    // The mean of the edges, not the place's own latitude, because Mercator rows are unevenly
    // spaced. drawMap gets the edges back by going half a span either way.
    region.centerLatitude = (topLat + bottomLat) / 2;
    region.centerLongitude = (leftLon + rightLon) / 2;
    if (!std::isfinite(region.latitudeSpan) || !std::isfinite(region.longitudeSpan) ||
        !std::isfinite(region.centerLatitude) || !std::isfinite(region.centerLongitude))
        return std::nullopt;
    return region;
}

std::optional<QImage> RadarBaseMapService::snapshot(const Place& place, RadarRange range,
                                                    RadarBrightness brightness, double aspect,
                                                    const QSize& pixels)
{
    const QString k = key(place, range, brightness, aspect);
    if (k.isEmpty())
        return std::nullopt;
    const QSize size = pixels.isEmpty() ? mapSize(aspect) : pixels;
    State& s = state();
    std::function<std::optional<QImage>(const Region&, const QSize&)> renderer;
    {
        std::lock_guard guard(s.lock);
        const QDateTime current = now(s);
        for (auto it = s.cache.begin(); it != s.cache.end(); ++it) {
            if (it->key != k || it->size != size)
                continue;
            if (keptWithin(it->made, current, lifetimeSeconds)) {
                // Moves the entry to the most recently used end. Its making time stays, so use
                // does not prolong its life.
                s.cache.splice(s.cache.end(), s.cache, it);
                return s.cache.back().image;
            }
            // An expired entry stays in the list until a new drawing replaces it or the limit
            // pushes it out.
            break;
        }
        const auto failed = s.failures.find(k);
        // A wait that a clock set back would make longer ends at once instead.
        if (failed != s.failures.end() && keptWithin(failed->second, current, failureBlockSeconds))
            return std::nullopt;
        // Copied so that it can run without the lock and survive being replaced meanwhile.
        renderer = s.renderer;
    }
    const std::optional<Region> area = region(place, range, aspect);
    // Quitting: nothing is drawn any more, and no failure is noted that isn't one.
    if (!area || ShutdownFlag::stopRequested())
        return std::nullopt;
    std::optional<QImage> drawn = renderer ? renderer(*area, size) : drawMap(*area, size);
    if (drawn && !drawn->isNull())
        drawn = RadarBaseMapStyler::style(*drawn, brightness);

    std::lock_guard guard(s.lock);
    // The time is read again because the drawing took some; lifetime and failure wait count from
    // here.
    const QDateTime current = now(s);
    if (!drawn || drawn->isNull()) {
        s.failures[k] = current;
        return std::nullopt;
    }
    s.failures.erase(k);
    s.cache.remove_if([&k, size](const Entry& e) { return e.key == k && e.size == size; });
    s.cache.push_back({k, size, *drawn, current});
    while (s.cache.size() > cacheLimit)
        s.cache.pop_front();
    return drawn;
}

QImage RadarBaseMapStyler::style(const QImage& image, RadarBrightness brightness)
{
    if (image.isNull())
        return image;
    // These starting values are the ones bright uses. A mid grey of 0.5 becomes 0.7 with the lift,
    // then 0.2 x 0.95 + 0.5 = 0.69, stored as 176.
    double saturation = 0.6, lift = 0.2, contrast = 0.95;
    switch (brightness) {
    case RadarBrightness::dim:
        saturation = 0.45, lift = 0.02, contrast = 1.03;
        break;
    case RadarBrightness::balanced:
        saturation = 0.62, lift = 0.14, contrast = 0.96;
        break;
    case RadarBrightness::bright:
        break;
    }
    // Toned in the picture's own format where it is one of the usual ones: a conversion of a
    // picture this large would be spread over the shared thread pool.
    const QImage::Format format = image.format();
    const bool premultiplied = format == QImage::Format_ARGB32_Premultiplied;
    // The copy keeps the caller's picture unchanged; all the formats kept here hold 32 bits a
    // pixel, which the QRgb access below relies on.
    QImage out = premultiplied || format == QImage::Format_ARGB32 || format == QImage::Format_RGB32
                     ? image.copy()
                     : image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // Toning needs the straight colours: a lift added to premultiplied ones could exceed
            // their alpha.
            const QRgb p = premultiplied ? qUnpremultiply(line[x]) : line[x];
            double c[3] = {qRed(p) / 255.0, qGreen(p) / 255.0, qBlue(p) / 255.0};
            const double luma = 0.2125 * c[0] + 0.7154 * c[1] + 0.0721 * c[2];
            int v[3];
            for (int i = 0; i < 3; ++i) {
                double t = luma + (c[i] - luma) * saturation; // saturation about the grey
                t += lift;                                    // brightness
                t = (t - 0.5) * contrast + 0.5;               // contrast about the middle
                v[i] = int(std::lround(std::clamp(t, 0.0, 1.0) * 255));
            }
            const QRgb toned = qRgba(v[0], v[1], v[2], qAlpha(p));
            line[x] = premultiplied ? qPremultiply(toned) : toned;
        }
    }
    return out;
}

void RadarBaseMapService::setClockForTesting(std::function<QDateTime()> clock)
{
    std::lock_guard guard(state().lock);
    state().clock = std::move(clock);
}

void RadarBaseMapService::setRendererForTesting(
    std::function<std::optional<QImage>(const Region&, const QSize&)> renderer)
{
    std::lock_guard guard(state().lock);
    state().renderer = std::move(renderer);
}

// Leaves a replaced clock or renderer in place; those are undone by setting empty functions.
void RadarBaseMapService::resetForTesting()
{
    std::lock_guard guard(state().lock);
    state().cache.clear();
    state().failures.clear();
}

// Counts expired maps too, as long as they are still in the list.
std::size_t RadarBaseMapService::cachedCountForTesting()
{
    std::lock_guard guard(state().lock);
    return state().cache.size();
}
