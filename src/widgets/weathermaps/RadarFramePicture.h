#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>

// A radar frame made ready for one size of the map panel: cut around its centre to the panel's
// aspect ratio, scaled to the panel's device pixels and premultiplied, so that showing it is one
// plain copy; cut to the panel's rounded shape, so it needs no clip. Only the box that holds
// echoes is kept; a dry frame keeps no pixels at all.
// Making one blocks for a few milliseconds and touches no shared state: it belongs on a worker
// thread, and it never hands work to another thread.
struct RadarFramePicture {
    QImage image;  // the echoes' box, in device pixels (tagged with the ratio); null when dry
    QPoint offset; // the box's top left corner in the panel, in device pixels
    QSize panel;   // the panel's size in device pixels that it was made for; empty: none made
    double cropFraction = 1;

    bool isMade() const { return !panel.isEmpty(); }
    bool fits(const QSize& devicePanel, double crop) const
    {
        return isMade() && panel == devicePanel && cropFraction == crop;
    }
    qint64 bytes() const { return image.sizeInBytes(); }

    // `frame` is any decoded frame image; `ratio` is the panel's device pixel ratio.
    static RadarFramePicture make(const QImage& frame, const QSize& devicePanel,
                                  double cropFraction, qreal ratio);
    // `frame`'s part `source` smoothly resampled to `size`, premultiplied.
    static QImage resample(const QImage& frame, const QRectF& source, const QSize& size);
};
