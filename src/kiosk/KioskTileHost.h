#pragma once

#include <QGraphicsProxyWidget>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

class TileView;

// One panel's tile on the player's stage: the tile lays itself out at its base size and is
// drawn scaled, so it stays live (its timers and redraws go on) at any size. A soft shadow is
// drawn behind it in the same scale.
class KioskTileHost : public QGraphicsProxyWidget {
public:
    // Takes the tile, which must have no parent.
    KioskTileHost(TileView* tile, QSizeF baseSize, qreal scale);

    TileView* tile() const;
    QSizeF baseSize() const { return m_baseSize; }
    // The resting scale the player chose for the tile.
    qreal tileScale() const { return m_scale; }
    void setTileScale(qreal scale) { m_scale = scale; }

    // Where the tile is drawn, in stage coordinates: its top left and its size, which may
    // differ from base size × scale while a transition zooms it.
    QRectF frame() const { return m_frame; }
    void setFrame(const QRectF& frame);

    // The shadow: black at 0.36, 28 blur radius, 14 points below the tile, in base units.
    static constexpr qreal shadowOpacity = 0.36;
    static constexpr qreal shadowRadius = 28;
    static constexpr qreal shadowDrop = 14;
    // How many shadows were blurred: one per base size while that size is among the last 8.
    static int shadowsDrawn();

private:
    QPointer<TileView> m_tile;
    QSizeF m_baseSize;
    qreal m_scale;
    QRectF m_frame;
};
