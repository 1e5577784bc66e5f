#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>

#include <memory>

// A radar frame made ready for one size of the map panel: cut around its centre to the panel's
// aspect ratio, scaled to the panel's device pixels and premultiplied, so that showing it is one
// plain copy; cut to the panel's rounded shape, so it needs no clip. Only the box that holds
// echoes is kept; a dry frame keeps no pixels at all. A box whose rows are mostly runs of one
// colour (a front over the whole map, a flat fill) is kept as those runs, at a fraction of its
// 32-bit size, and expanded row by row just before it is drawn.
// Making one blocks for a few milliseconds and touches no shared state: it belongs on a worker
// thread, and it never hands work to another thread.
struct RadarFramePicture {
    struct Runs;

    QImage image; // the echoes' box as 32-bit pixels (tagged with the ratio); null: runs or dry
    std::shared_ptr<const Runs> runs; // or the box as runs
    QSize size;                       // the box's size in device pixels; empty when dry
    QPoint offset; // the box's top left corner in the panel, in device pixels
    QSize panel;   // the panel's size in device pixels that it was made for; empty: none made
    double cropFraction = 1;
    qreal ratio = 1;

    bool isMade() const { return !panel.isEmpty(); }
    bool isDry() const { return size.isEmpty(); }
    bool fits(const QSize& devicePanel, double crop) const
    {
        return isMade() && panel == devicePanel && cropFraction == crop;
    }
    qint64 bytes() const;
    // The same for every copy of one picture, and for no other.
    qint64 key() const;
    // Whether this copy is the only one holding the pixels.
    bool isHeldHereOnly() const;
    // The box as 32-bit premultiplied pixels, tagged with the ratio; null when dry.
    QImage toImage() const;
    // The box's rows [first, first + count), columns [left, right) (-1: to the box's right
    // edge), ready to draw, tagged with the ratio: from the picture itself, or the runs expanded
    // into `scratch`, which grows as needed and is meant to be reused from paint to paint.
    // Valid until `scratch` changes.
    QImage rows(int first, int count, QImage& scratch, int left = 0, int right = -1) const;

    // Where two pictures made for one panel differ, in the panel's device pixels; empty when
    // they look the same.
    static QRect difference(const RadarFramePicture& a, const RadarFramePicture& b);

    // `frame` is any decoded frame image; `ratio` is the panel's device pixel ratio.
    static RadarFramePicture make(const QImage& frame, const QSize& devicePanel,
                                  double cropFraction, qreal ratio);
    // A ready box (premultiplied 32-bit) at `offset` in the panel, kept in the smaller form.
    static RadarFramePicture keep(const QImage& box, const QPoint& offset, const QSize& devicePanel,
                                  double cropFraction, qreal ratio);
    // `frame`'s part `source` smoothly resampled to `size`, premultiplied.
    static QImage resample(const QImage& frame, const QRectF& source, const QSize& size);
};
