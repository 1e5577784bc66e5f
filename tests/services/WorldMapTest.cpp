#include "services/WorldMap.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

TEST(WorldMap, WebMercatorProjection)
{
    EXPECT_EQ(WorldMap::webMercator(0, 0, 256), QPointF(128, 128));
    const QPointF northWest = WorldMap::webMercator(85.05112878, -180, 256);
    EXPECT_NEAR(northWest.x(), 0, 1e-9);
    EXPECT_NEAR(northWest.y(), 0, 1e-6);
    EXPECT_NEAR(WorldMap::webMercator(89.9, 0, 256).y(), 0, 1e-6); // held to the limit
    EXPECT_NEAR(WorldMap::webMercator(-85.05112878, 180, 256).y(), 256, 1e-6);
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
    const QPainterPath land = WorldMap::mercatorLand(QRectF(-15, 35, 40, 25), world, origin);
    EXPECT_TRUE(land.contains(WorldMap::webMercator(48.85, 2.35, world) - origin));
    EXPECT_TRUE(land.contains(WorldMap::webMercator(40.42, -3.70, world) - origin));
    EXPECT_FALSE(land.contains(WorldMap::webMercator(45.5, -5.0, world) - origin));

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
