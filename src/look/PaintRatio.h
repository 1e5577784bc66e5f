#pragma once

#include <QRectF>

class QPainter;

// Pictures kept for painting (the background's strips, the shadows' images) are made at the
// ratio of device pixels to logical ones that they are drawn at, and placed on whole device
// pixels, so that they come out at their own pixels: neither scaled up nor split by seams.
namespace PaintRatio {

// The device pixel ratio of what the painter really draws on. A widget painted into an image
// (QWidget::render, grab) has a painter whose device() is the widget, at its screen's ratio,
// while the pixels go into the image at the image's own; the engine's device is the image.
qreal of(const QPainter& painter);

// The rectangle, in the painter's logical coordinates, whose edges are the device pixels
// nearest to those of `rect`: two pieces that share an edge in logical coordinates then share
// it in device pixels too, at a fractional ratio or a fractional offset. A painter that
// rotates or shears gets `rect` back.
QRectF aligned(const QPainter& painter, const QRectF& rect);

} // namespace PaintRatio
