#pragma once

#include "tiles/PaintedText.h"

#include <QWidget>

#include <vector>

// A see-through layer over a tile's drawn backdrop that paints the tile's texts, so that they
// lie above the child views they are written on. Clicks pass through to the tile. The texts
// belong to the tile; their frames are in the layer's (the tile's) coordinates.
class SkyTextLayer final : public QWidget {
    Q_OBJECT
public:
    explicit SkyTextLayer(QWidget* parent);

    std::vector<const PaintedText*> texts;

protected:
    void paintEvent(QPaintEvent* event) override;
};
