#pragma once

#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>

#include <vector>

// The bundled world map: an equirectangular land image and mask, and land outlines for maps in
// any projection. Each asset is read from the resources once per process, on first use, from
// any thread; nothing is ever read from the working folder.
class WorldMap {
public:
    WorldMap() = delete;

    // 2048 x 1024: longitude -180...180 left to right, latitude 90...-90 top to bottom, in the
    // maps' dark style. Null when the resource cannot be read.
    static const QImage& landImage();
    // The same grid in grey: 255 land, 0 sea.
    static const QImage& landMask();
    // The mask's own bytes read as an alpha-only picture (opaque on land, clear at sea), to
    // cut other pictures to the land; a second header on the mask, not a copy.
    static const QImage& landAlpha();
    // The part `source` of the land image (in its pixels, from the top left) at `size`, drawn
    // from the one-byte mask in the image's two tones: the same picture, without keeping the
    // image itself decoded at four bytes a pixel. Null without the mask or for an empty size.
    static QImage landPicture(const QRectF& source, const QSize& size);
    // Closed land outlines, each point (longitude, latitude) in degrees. Made on the first
    // call; mercatorLand reads the outlines from the file's own two bytes a coordinate instead.
    static const std::vector<QPolygonF>& landPolygons();

    // The point of a place on an equirectangular picture of `size`, measured from the
    // picture's bottom-left corner (y grows northwards).
    static QPointF equirectangular(double latitude, double longitude, const QSizeF& size);

    // Web Mercator: the place on a square world of `worldSize` points, from the top-left
    // corner (north up). Latitudes are held to the projection's ±85.0511°.
    static QPointF webMercator(double latitude, double longitude, double worldSize);
    // The land outlines within a longitude-latitude box, in Web Mercator on a world of
    // `worldSize` points and shifted by `-origin`, as one path to fill.
    static QPainterPath mercatorLand(const QRectF& lonLatBox, double worldSize,
                                     const QPointF& origin);

    // Reads a polygon file (see scripts/tools/make-world-map); empty when it is not one.
    static std::vector<QPolygonF> readPolygons(const QByteArray& data);
};
