#pragma once

#include "model/TemperatureMapTypes.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <array>
#include <optional>

// The five-colour temperature scale every view of the temperature map shares.
struct TemperatureScale {
    double minimum = -15;
    double maximum = 40;
    static const std::array<QColor, 5>& colors();
    QColor color(double value) const;
    static TemperatureScale forUnit(bool celsius);
};

// The map of the temperature-map widget: a cut-out of the world picture, the heat-map picture
// masked to land, and a dot and a label per city, the labels placed clear of each other.
class TemperatureProjectionView : public QWidget {
    Q_OBJECT
public:
    TemperatureProjectionView(const std::optional<QByteArray>& imageData,
                              const TemperatureMapBounds& bounds,
                              const std::vector<TemperatureMapPoint>& points,
                              const TemperatureScale& scale, QWidget* parent = nullptr);

    struct Crop {
        QRectF sourceRect;
        TemperatureMapBounds visibleBounds;
    };
    struct Placed {
        TemperatureMapPoint point;
        QPointF dotCenter;
        QRectF label;
        QString tempText;
        // False when every place for the label would cover another label or a reserved
        // area: the dot shows alone rather than hide another city's value.
        bool labelled = true;
    };

    static std::optional<Crop> cropRect(const QSizeF& imageSize, const TemperatureMapBounds& box,
                                        const QRectF& view);
    static QRectF destinationRect(const TemperatureMapBounds& box, const Crop& crop,
                                  const QRectF& view);
    static std::optional<QPointF> position(const TemperatureMapPoint& point, const Crop& crop,
                                           const QRectF& view);
    // The heat picture kept only over land; null without bytes, image or mask. Read at most
    // `fit` large (keeping its aspect ratio) when that is given and smaller.
    static QImage makeMaskedHeat(const std::optional<QByteArray>& data,
                                 const TemperatureMapBounds& bounds, const QSize& fit = QSize());
    // The labels as they are placed in this view now.
    std::vector<Placed> placeCallouts() const;
    // Takes the values of a new reading on the map as it stands: a new heat picture draws the
    // map again, new city values only the dots, lines and labels that change.
    void showReading(const std::optional<QByteArray>& imageData,
                     const std::vector<TemperatureMapPoint>& points);
    // Areas in the view's coordinates that labels keep clear of (a legend laid over the map).
    void setReserved(std::vector<QRectF> areas);
    // Where the source line is drawn, also kept clear of labels.
    QRectF attributionRect() const;
    static QString attributionText();
    static QString tempText(double value);
    bool hasHeat() const { return m_hasHeat; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<Crop> currentCrop() const;
    // The card's fill, the world and the heat, drawn once per size and look at the view's
    // size in device pixels; the heat picture itself is read again for a new size.
    const QPixmap& mapLayer(const Crop& crop);

    std::optional<QByteArray> m_heatData;
    bool m_hasHeat = false;
    QPixmap m_layer;
    QList<qint64> m_layerKey;
    TemperatureMapBounds m_imageBounds;
    std::vector<TemperatureMapPoint> m_points;
    std::vector<QRectF> m_reserved;
    TemperatureScale m_scale;
};
