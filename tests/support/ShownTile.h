#pragma once

#include "RenderHelper.h"

#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include <cmath>

class TileView;

// A tile in a window of its own at a width, shown and painted, so that what it paints from
// then on is news. The window owns the tile.
template <class Tile = TileView> struct ShownTile {
    ShownTile(Tile* made, int width) : tile(made)
    {
        tile->setParent(&window);
        tile->setGeometry(20, 20, width, int(std::ceil(tile->fixedHeight())));
        window.resize(width + 40, tile->height() + 40);
        window.show();
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
    }
    QImage render() { return RenderHelper::render(&window); }

    QWidget window;
    Tile* tile;
};
