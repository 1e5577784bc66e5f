/*
 * Checks the world map's two projections, the land outlines and the land picture against reference
 * points and against a second way of drawing the same thing. Outlines are projected by the test
 * itself and compared with the finished path, and the picture drawn from the mask is compared
 * pixel by pixel with the bundled one. Known places, Paris and Madrid on land and the Bay of
 * Biscay at sea, catch a map that is shifted or upside down.
 */
#include "services/WorldMap.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

TEST(WorldMap, WebMercatorProjection)
{
    EXPECT_EQ(WorldMap::webMercator(0, 0, 256), QPointF(128, 128));
    // At this latitude the Mercator world is exactly square, so the north-west corner falls on (0,
    // 0) and the opposite corner on (256, 256).
    const QPointF northWest = WorldMap::webMercator(85.05112878, -180, 256);
    EXPECT_NEAR(northWest.x(), 0, 1e-9);
    EXPECT_NEAR(northWest.y(), 0, 1e-6);
    EXPECT_NEAR(WorldMap::webMercator(89.9, 0, 256).y(), 0, 1e-6); // held to the limit
    EXPECT_NEAR(WorldMap::webMercator(-85.05112878, 180, 256).y(), 256, 1e-6);
    // Here y grows northward, the reverse of webMercator, where the north edge is y = 0.
    EXPECT_EQ(WorldMap::equirectangular(90, 180, {360, 180}), QPointF(360, 180));
}

TEST(WorldMap, LandOutlinesDrawARecognisableMap)
{
    ASSERT_FALSE(WorldMap::landPolygons().empty());
    for (const QPolygonF& polygon : WorldMap::landPolygons())
        ASSERT_EQ(polygon.front(), polygon.back()); // closed outlines

    // Europe on a world of 4096 points: land at Paris and Madrid, sea in the Bay of Biscay.
    const double world = 4096;
    const QPointF origin = WorldMap::webMercator(60, -15, world);
    const QPointF end = WorldMap::webMercator(35, 25, world);
    // The box is in degrees, longitude as x and latitude as y from its southern edge: 15 west to
    // 25 east, 35 to 60 north. The path comes back relative to origin, so each point tested has
    // origin taken off too.
    const QPainterPath land = WorldMap::mercatorLand(QRectF(-15, 35, 40, 25), world, origin);
    EXPECT_TRUE(land.contains(WorldMap::webMercator(48.85, 2.35, world) - origin));
    EXPECT_TRUE(land.contains(WorldMap::webMercator(40.42, -3.70, world) - origin));
    EXPECT_FALSE(land.contains(WorldMap::webMercator(45.5, -5.0, world) - origin));

    // The same outlines as the decoded polygons give, inside the box and nothing outside it.
    QPainterPath expected;
    int inBox = 0;
    for (const QPolygonF& polygon : WorldMap::landPolygons()) {
        if (!polygon.boundingRect().intersects(QRectF(-15, 35, 40, 25)))
            continue;
        ++inBox;
        QPolygonF projected;
        for (const QPointF& p : polygon)
            projected << WorldMap::webMercator(p.y(), p.x(), world) - origin;
        expected.addPolygon(projected);
        // The outline already ends where it began, so closing it adds no element and the counts
        // stay comparable.
        expected.closeSubpath();
    }
    // Without this, an empty box would let two empty paths pass as equal.
    EXPECT_GT(inBox, 10);
    ASSERT_EQ(land.elementCount(), expected.elementCount());
    for (int i = 0; i < land.elementCount(); i += 97)
        EXPECT_EQ(QPointF(land.elementAt(i)), QPointF(expected.elementAt(i))) << i;

    const QPointF size = end - origin;
    QImage image(QSizeF(size.x(), size.y()).toSize(), QImage::Format_RGB32);
    image.fill(QColor(16, 29, 46));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(land, QColor(54, 79, 99));
    painter.end();
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/look-png");
    QDir().mkpath(dir);
    EXPECT_TRUE(image.save(dir + QStringLiteral("/mercator-europe.png")));
}

// The land picture drawn from the mask is the bundled four-byte picture, whole and in part.
TEST(WorldMap, TheLandPictureDrawnFromTheMaskIsTheBundledPicture)
{
    const QImage& world = WorldMap::landImage();
    ASSERT_FALSE(world.isNull());
    // Gives the largest difference in a colour channel over the sampled pixels. It walks the
    // bounds of a alone, so both pictures must have the same size.
    const auto worstDifference = [](const QImage& a, const QImage& b, int step) {
        int worst = 0;
        for (int y = 0; y < a.height(); y += step)
            for (int x = 0; x < a.width(); x += step) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(p) - qRed(q)),
                                  std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
            }
        return worst;
    };
    const QImage drawn = WorldMap::landPicture(QRectF(QPointF(0, 0), world.size()), world.size());
    ASSERT_EQ(drawn.size(), world.size());
    EXPECT_LE(worstDifference(world, drawn, 3), 2);

    // Europe at twice its size in the picture, against the picture scaled the same way.
    const QRectF europe(980, 180, 200, 120);
    const QImage part = WorldMap::landPicture(europe, QSize(400, 240));
    ASSERT_EQ(part.size(), QSize(400, 240));
    QImage scaled(400, 240, QImage::Format_RGB32);
    QPainter painter(&scaled);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, 400, 240), world, europe);
    painter.end();
    EXPECT_LE(worstDifference(scaled, part, 1), 2);
    // Land at Paris, sea in the Bay of Biscay.
    const auto at = [&europe](double latitude, double longitude) {
        // The picture's rows run downward, hence the flip by 1024. Paris comes to about (1037.4,
        // 234.1) in the world picture and to pixel (114, 108) in the part.
        const QPointF p = WorldMap::equirectangular(latitude, longitude, {2048, 1024});
        return QPoint(int((p.x() - europe.x()) * 2), int((1024 - p.y() - europe.y()) * 2));
    };
    EXPECT_EQ(part.pixel(at(48.85, 2.35)), QColor(54, 79, 99).rgb());
    EXPECT_EQ(part.pixel(at(45.5, -5.0)), QColor(16, 29, 46).rgb());

    EXPECT_TRUE(WorldMap::landPicture(europe, QSize(0, 10)).isNull());
}
