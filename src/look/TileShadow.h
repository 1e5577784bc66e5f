#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>

class QPainter;
class QWidget;

// The soft shadow under a tile's card, drawn by whatever holds the tiles (the board grid)
// rather than by a graphics effect on each tile: a blur of every tile on each repaint of a
// ticking clock is what made an idle board expensive.
//
// The shadow is the blur a drop-shadow effect of `TileView::shadowRadius` gives of the card,
// in `TileView::shadowColor`, moved down by `TileView::shadowOffset`. It is rendered once per
// look (shadow colour, card fill, pixel ratio) as a nine-patch for cards of normal size and
// stretched to each card; a card too small for the nine-patch gets an image of its own size.
class TileShadow {
public:
    TileShadow() = delete;

    // How far the shadow reaches beyond the card on each side (blur plus offset).
    static QRect extent(const QRect& card);

    // The shadow of one card in the current look.
    static void paint(QPainter& painter, const QRect& card);
    // Starts making the nine-patch of the current look at a pixel ratio on a worker, unless it
    // is held or under way: for a window about to paint its first board. The first paint of
    // that look takes it.
    static void prepare(qreal pixelRatio);
    // The shadows of the parent's shown child tiles that cast one and reach into `exposed`
    // (in the parent's coordinates), painted under them.
    static void paintUnderTiles(QPainter& painter, const QWidget* parent, const QRect& exposed);

    // What casts a card's shadow: its fill and resting border, in device pixels at `ratio`.
    static QImage caster(QSize card, const QColor& fill, qreal ratio);
    // The shadow of a card of that size as one image covering extent(), at a pixel ratio,
    // for a card filled with `fill` (its alpha is what casts the shadow) and a border of
    // `TileView`'s resting alpha. Rendered afresh on every call, on any thread.
    static QImage render(QSize card, const QColor& shadow, const QColor& fill,
                         qreal pixelRatio = 1);

    // The smallest card width and height the nine-patch serves.
    static int nineSliceMinimum();
    // Images made so far and held (nine-patches and small cards); for tests.
    static int cachedImageCount();
    static void clearCache();
};
