#include "WorldMap.h"

#include <QFile>
#include <QPainter>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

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

QImage WorldMap::landPicture(const QRectF& source, const QSize& size)
{
    // The grey mask's own bytes read as alpha: a second header, not a copy.
    static const QImage alpha = [] {
        const QImage& mask = landMask();
        if (mask.isNull() || mask.format() != QImage::Format_Grayscale8)
            return QImage();
        return QImage(mask.constBits(), mask.width(), mask.height(), mask.bytesPerLine(),
                      QImage::Format_Alpha8);
    }();
    if (alpha.isNull() || size.isEmpty())
        return {};
    QImage cover(size, QImage::Format_Alpha8);
    cover.fill(0);
    QPainter painter(&cover);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), alpha, source);
    painter.end();
    // The land image is exactly these two tones mixed by the mask.
    const QColor sea(16, 29, 46), land(54, 79, 99);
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

const std::vector<QPolygonF>& WorldMap::landPolygons()
{
    static const std::vector<QPolygonF> polygons = [] {
        initMapResources();
        QFile file(QStringLiteral(":/maps/land-polygons.bin"));
        if (!file.open(QIODevice::ReadOnly))
            return std::vector<QPolygonF>{};
        return readPolygons(file.readAll());
    }();
    return polygons;
}

std::vector<QPolygonF> WorldMap::readPolygons(const QByteArray& data)
{
    std::vector<QPolygonF> out;
    if (data.size() < 8 || !data.startsWith("VLP1"))
        return out;
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    const qsizetype size = data.size();
    const quint32 count = qFromLittleEndian<quint32>(bytes + 4);
    qsizetype at = 8;
    for (quint32 i = 0; i < count; ++i) {
        if (at + 4 > size)
            return {};
        const quint32 points = qFromLittleEndian<quint32>(bytes + at);
        at += 4;
        if (qsizetype(points) > (size - at) / 4)
            return {};
        QPolygonF polygon;
        polygon.reserve(points);
        for (quint32 p = 0; p < points; ++p, at += 4)
            polygon << QPointF(qFromLittleEndian<qint16>(bytes + at) / 100.0,
                               qFromLittleEndian<qint16>(bytes + at + 2) / 100.0);
        out.push_back(std::move(polygon));
    }
    return out;
}

QPointF WorldMap::equirectangular(double latitude, double longitude, const QSizeF& size)
{
    return {(longitude + 180) / 360 * size.width(), (latitude + 90) / 180 * size.height()};
}

QPointF WorldMap::webMercator(double latitude, double longitude, double worldSize)
{
    constexpr double limit = 85.05112878;
    const double phi = std::clamp(latitude, -limit, limit) * std::numbers::pi / 180;
    const double x = (longitude + 180) / 360 * worldSize;
    const double y =
        (1 - std::log(std::tan(phi) + 1 / std::cos(phi)) / std::numbers::pi) / 2 * worldSize;
    return {x, y};
}

QPainterPath WorldMap::mercatorLand(const QRectF& box, double worldSize, const QPointF& origin)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const QPolygonF& polygon : landPolygons()) {
        if (!polygon.boundingRect().intersects(box))
            continue;
        QPolygonF projected;
        projected.reserve(polygon.size());
        for (const QPointF& p : polygon)
            projected << webMercator(p.y(), p.x(), worldSize) - origin;
        path.addPolygon(projected);
        path.closeSubpath();
    }
    return path;
}
