/*
 * Works out the painter's pixel ratio and snaps rectangles to device pixels by mapping them
 * through the painter's device transform and back.
 */
#include "PaintRatio.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTransform>

#include <cmath>

namespace PaintRatio {

qreal of(const QPainter& painter)
{
    const QPaintEngine* engine = painter.paintEngine();
    const QPaintDevice* device =
        engine && engine->paintDevice() ? engine->paintDevice() : painter.device();
    const qreal ratio = device ? device->devicePixelRatioF() : 1.0;
    return ratio > 0 ? ratio : 1.0;
}

QRectF aligned(const QPainter& painter, const QRectF& rect)
{
    const QTransform& toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale)
        return rect;
    bool invertible = false;
    const QTransform toLogical = toDevice.inverted(&invertible);
    if (!invertible)
        return rect;
    const QRectF device = toDevice.mapRect(rect);
    // Edges are rounded, not the size: at ratio 1.5, edges 1 and 3 map to 1.5 and 4.5, round to 2
    // and 5, and return as about 1.33 and 3.33.
    const QPointF topLeft(std::round(device.left()), std::round(device.top()));
    const QPointF bottomRight(std::round(device.right()), std::round(device.bottom()));
    return toLogical.mapRect(QRectF(topLeft, bottomRight));
}

} // namespace PaintRatio
