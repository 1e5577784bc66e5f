#pragma once

#include "GeoIPService.h"
#include "look/TileInteractive.h"
#include "look/TintColor.h"

#include <QImage>
#include <QRectF>
#include <QUrl>
#include <QWidget>

#include <optional>

// The lookup card's map panel: a crop of the equirectangular world map around the located
// place, a pin, the coordinates and a click that opens the place in a web map.
class GeoIPMapView : public QWidget, public TileInteractive {
    Q_OBJECT
public:
    explicit GeoIPMapView(QWidget* parent = nullptr);

    void update(const GeoIPIPResult& result);

    std::optional<double> latitude() const { return m_latitude; }
    std::optional<double> longitude() const { return m_longitude; }
    QString label() const { return m_label; }

    // The part of a picture of `picture` size shown in a view of `view` size around a place,
    // in the picture's own coordinates (origin at the bottom left); none for an empty picture.
    static std::optional<QRectF> cropRect(const QSizeF& picture, const QSizeF& view,
                                          double latitude, double longitude);
    // Where the pin goes in this view, with the bundled map; none without a place.
    std::optional<QPointF> pinPoint() const;
    static std::optional<QPointF> pinPoint(const QSizeF& picture, const QSizeF& view,
                                           double latitude, double longitude);
    // The web map's link for a place.
    static QUrl mapsURL(double latitude, double longitude);
    // A coordinate in the shortest form that reads back the same, whole numbers with ".0".
    static QString coordinateText(double value);
    // The crop of the world around the place at this view's size in device pixels of `ratio`,
    // drawn once for each place and size; null without a place.
    QImage mapPicture(qreal ratio);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::optional<double> m_latitude;
    std::optional<double> m_longitude;
    QString m_label;
    bool m_pressed = false;
    QImage m_map;
    QRectF m_mapSource;
};

// The lookup card's panel for AS numbers and domains: a hub with rings, spokes and orbiting
// nodes whose number follows the size of the network, with the identifier and a summary.
class GeoIPOrbitView : public QWidget {
    Q_OBJECT
public:
    explicit GeoIPOrbitView(QWidget* parent = nullptr);

    QString title;
    QString detail;
    int nodes = 8;
    TintColor accent;

    // The nodes drawn for a wanted count: 4...14.
    static int drawnNodes(int nodes);
    // Node i of n around a centre at the orbit radius r (0.82 of the outer ring).
    static QPointF nodePoint(int i, int n, const QPointF& centre, qreal radius);

protected:
    void paintEvent(QPaintEvent* event) override;
};
