#pragma once

#include <QtGlobal>

class QMouseEvent;
class TileView;

// What the board grid does with a tile's drags, moves, resizes and focus. The tile holds its
// delegate weakly: a delegate that is a QObject is forgotten when it is destroyed.
class TileDragDelegate {
public:
    virtual ~TileDragDelegate() = default;

    // Start dragging the tile's widget; the event is the movement that started it.
    virtual void tileBeginDrag(TileView* tile, QMouseEvent* event) = 0;
    // Move the widget left (-1) or right (+1) within its section.
    virtual void tileShift(TileView* tile, int delta) = 0;
    // Move the widget up (-1) or down (+1) across the board.
    virtual void tileMoveInBoard(TileView* tile, int delta) = 0;
    // The grip has moved this far horizontally since it was pressed; commit when finished.
    virtual void tileResize(TileView* tile, qreal distance, bool finished) = 0;
    // The tile was clicked and took keyboard focus.
    virtual void tileDidFocus(TileView* tile) = 0;
};
