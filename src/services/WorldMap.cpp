/*
 * Loads the bundled map pictures and outlines on first use and turns them into pictures, points
 * and paths. The pictures build on each other: landAlpha wraps the bytes of landMask, and
 * landPicture scales that coverage and colours it. The outlines go through walkPolygons, which
 * checks the whole file before handing on offsets; landOutlines keeps those with their bounds, and
 * mercatorLand decodes points from them for each call. Shared data sits in function-local statics,
 * which C++ initialises once even when several threads arrive together.
 */
#include "WorldMap.h"

#include <QFile>
#include <QPainter>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>

// Stands outside the unnamed namespace because Q_INIT_RESOURCE cannot be used inside a namespace.
static void initMapResources()
{
    // The map resources live in the core static library; this keeps them linked and
    // registered.
    Q_INIT_RESOURCE(maps);
}

namespace {

QImage readImage(const char* path, QImage::Format format)
{
    initMapResources();
    QImage image(QString::fromLatin1(path));
    return image.isNull() ? image : image.convertToFormat(format);
}

} // namespace

const QImage& WorldMap::landImage()
{
    static const QImage image = readImage(":/maps/world-map.png", QImage::Format_RGB32);
    return image;
}

const QImage& WorldMap::landMask()
{
    static const QImage image = readImage(":/maps/world-mask.png", QImage::Format_Grayscale8);
    return image;
}

const QImage& WorldMap::landAlpha()
{
    // This QImage constructor borrows the bytes, so the mask has to outlive the result and stay
    // unmodified. It does: the mask is a const static whose construction finishes first, so it is
    // destroyed later. The format check matters because the bytes are reinterpreted as one alpha
    // byte a pixel.
    static const QImage alpha = [] {
        const QImage& mask = landMask();
        if (mask.isNull() || mask.format() != QImage::Format_Grayscale8)
            return QImage();
        return QImage(mask.constBits(), mask.width(), mask.height(), mask.bytesPerLine(),
                      QImage::Format_Alpha8);
    }();
    return alpha;
}

QImage WorldMap::landPicture(const QRectF& source, const QSize& size)
{
    const QImage& alpha = landAlpha();
    if (alpha.isNull() || size.isEmpty())
        return {};
    // Only the one-byte coverage is scaled; colour is added afterwards by table. Smooth scaling
    // leaves values between 0 and 255 along the coasts, which become blends of the two tones.
    QImage cover(size, QImage::Format_Alpha8);
    cover.fill(0);
    QPainter painter(&cover);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), alpha, source);
    painter.end();
    // The land image is exactly these two tones mixed by the mask.
    const QColor sea(16, 29, 46), land(54, 79, 99);
    // One colour for each coverage value, so the pixel loop is a plain look-up. Adding 127 before
    // dividing by 255 rounds to the nearest step: at a = 128 red is (16 * 127 + 54 * 128 + 127) /
    // 255 = 35, while 0 and 255 give exactly the sea and land tones.
    std::array<QRgb, 256> tones;
    for (int a = 0; a < 256; ++a) {
        const auto mix = [a](int s, int l) { return (s * (255 - a) + l * a + 127) / 255; };
        tones[a] = qRgb(mix(sea.red(), land.red()), mix(sea.green(), land.green()),
                        mix(sea.blue(), land.blue()));
    }
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        const uchar* in = cover.constScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            out[x] = tones[in[x]];
    }
    return picture;
}

namespace {

// A point is two little-endian signed 16-bit numbers in hundredths of a degree, longitude first: a
// stored 1340 reads as 13.4. The caller must have checked that four bytes are there.
QPointF outlinePoint(const uchar* at)
{
    return {qFromLittleEndian<qint16>(at) / 100.0, qFromLittleEndian<qint16>(at + 2) / 100.0};
}

// Walks a polygon file, handing each outline's first point and count to `outline`; false, with
// nothing handed on, when it is not one.
bool walkPolygons(const QByteArray& data, const std::function<void(qsizetype, quint32)>& outline)
{
    if (data.size() < 8 || !data.startsWith("VLP1"))
        return false;
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    const qsizetype size = data.size();
    const quint32 count = qFromLittleEndian<quint32>(bytes + 4);
    // Gathered first, since a broken length may only show at a later outline; callers then never
    // act on part of a file.
    std::vector<std::pair<qsizetype, quint32>> found;
    qsizetype at = 8;
    for (quint32 i = 0; i < count; ++i) {
        if (at + 4 > size)
            return false;
        const quint32 points = qFromLittleEndian<quint32>(bytes + at);
        at += 4;
        // Divides the bytes left rather than multiplying the count, so a huge count cannot
        // overflow. With 12 bytes left, 3 points pass and 4 fail.
        if (qsizetype(points) > (size - at) / 4)
            return false;
        found.emplace_back(at, points);
        at += qsizetype(points) * 4;
    }
    for (const auto& [first, points] : found)
        outline(first, points);
    return true;
}

// The bundled outlines as the file has them, two bytes a coordinate, with each outline's
// bounds: a quarter of the size of the same points as QPointF.
struct LandOutlines {
    struct Outline {
        // An offset into `data`, not a pointer, so it stays valid when the struct is moved or
        // copied.
        qsizetype at;
        quint32 points;
        QRectF bounds;
    };
    QByteArray data;
    std::vector<Outline> outlines;
};

const LandOutlines& landOutlines()
{
    static const LandOutlines land = [] {
        initMapResources();
        LandOutlines read;
        QFile file(QStringLiteral(":/maps/land-polygons.bin"));
        if (!file.open(QIODevice::ReadOnly))
            return read;
        read.data = file.readAll();
        const auto* bytes = reinterpret_cast<const uchar*>(read.data.constData());
        const bool whole = walkPolygons(read.data, [&](qsizetype at, quint32 points) {
            if (points > 0) {
                // The same bounds as the outline's QPolygonF would give.
                qreal minX = outlinePoint(bytes + at).x(), maxX = minX;
                qreal minY = outlinePoint(bytes + at).y(), maxY = minY;
                for (quint32 p = 1; p < points; ++p) {
                    const QPointF q = outlinePoint(bytes + at + qsizetype(p) * 4);
                    minX = std::min(minX, q.x());
                    maxX = std::max(maxX, q.x());
                    minY = std::min(minY, q.y());
                    maxY = std::max(maxY, q.y());
                }
                read.outlines.push_back({at, points, QRectF(minX, minY, maxX - minX, maxY - minY)});
            } else {
                // An outline without points keeps its place in the list with an empty rectangle,
                // which intersects nothing, so mercatorLand passes over it.
                read.outlines.push_back({at, points, QRectF()});
            }
        });
        // A file that fails the walk gives empty data too, so landPolygons also comes out empty.
        if (!whole)
            return LandOutlines();
        read.outlines.shrink_to_fit();
        return read;
    }();
    return land;
}

} // namespace

const std::vector<QPolygonF>& WorldMap::landPolygons()
{
    static const std::vector<QPolygonF> polygons = [] {
        const LandOutlines& land = landOutlines();
        return readPolygons(land.data);
    }();
    return polygons;
}

std::vector<QPolygonF> WorldMap::readPolygons(const QByteArray& data)
{
    std::vector<QPolygonF> out;
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    if (!walkPolygons(data, [&](qsizetype at, quint32 points) {
            QPolygonF polygon;
            polygon.reserve(points);
            for (quint32 p = 0; p < points; ++p)
                polygon << outlinePoint(bytes + at + qsizetype(p) * 4);
            out.push_back(std::move(polygon));
        }))
        return {};
    return out;
}

QPointF WorldMap::equirectangular(double latitude, double longitude, const QSizeF& size)
{
    // On 2048 x 1024, latitude 52.52 and longitude 13.4 give x = 193.4 / 360 * 2048, about 1100.2,
    // and y = 142.52 / 180 * 1024, about 810.8 up from the bottom.
    return {(longitude + 180) / 360 * size.width(), (latitude + 90) / 180 * size.height()};
}

QPointF WorldMap::webMercator(double latitude, double longitude, double worldSize)
{
    // At this latitude y reaches 0 in the north and worldSize in the south, which makes the world
    // square. Without the clamp y would run towards infinity at the poles. The equator gives
    // log(1) = 0, hence half of worldSize.
    constexpr double limit = 85.05112878;
    const double phi = std::clamp(latitude, -limit, limit) * std::numbers::pi / 180;
    const double x = (longitude + 180) / 360 * worldSize;
    const double y =
        (1 - std::log(std::tan(phi) + 1 / std::cos(phi)) / std::numbers::pi) / 2 * worldSize;
    return {x, y};
}

QPainterPath WorldMap::mercatorLand(const QRectF& box, double worldSize, const QPointF& origin)
{
    const LandOutlines& land = landOutlines();
    const auto* bytes = reinterpret_cast<const uchar*>(land.data.constData());
    QPainterPath path;
    // Overlapping outlines that run the same way stay filled; the path's default odd-even rule
    // would leave a hole where two overlap.
    path.setFillRule(Qt::WindingFill);
    for (const LandOutlines::Outline& outline : land.outlines) {
        // Both rectangles are in degrees, so outlines are rejected before any projection. One that
        // passes is added whole, not clipped to the box.
        if (!outline.bounds.intersects(box))
            continue;
        QPolygonF projected;
        projected.reserve(outline.points);
        for (quint32 p = 0; p < outline.points; ++p) {
            const QPointF q = outlinePoint(bytes + outline.at + qsizetype(p) * 4);
            // The outline has longitude in x and latitude in y, while webMercator takes latitude
            // first.
            projected << webMercator(q.y(), q.x(), worldSize) - origin;
        }
        path.addPolygon(projected);
        path.closeSubpath();
    }
    return path;
}
