#pragma once

#include "look/TintColor.h"

#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <optional>
#include <vector>

// Four small drawn charts that tiles place in their content. They hold only what they draw
// and take no input; the owner sets a value and calls update().

// A filled line chart of a series: the largest value touches the top edge, the smallest the
// bottom edge. A value missing from the series is a gap in the line, never a zero.
class SparklineView : public QWidget {
    Q_OBJECT
public:
    SparklineView(std::vector<double> values, TintColor tint, QWidget* parent = nullptr);
    SparklineView(std::vector<std::optional<double>> values, TintColor tint,
                  QWidget* parent = nullptr);

    std::vector<std::optional<double>> values;
    TintColor tint;

    // The line's points in a view of the size; empty with fewer than two values or a flat
    // (or not comparable) series, which draws nothing.
    static std::vector<QPointF> points(const std::vector<double>& values, const QSizeF& size);
    // The pieces of the line between gaps, each in the place its values have in the whole
    // series (x by position, y between the smallest and largest present value). Empty with
    // fewer than two present values or a flat or not comparable series.
    static std::vector<std::vector<QPointF>> runs(const std::vector<std::optional<double>>& values,
                                                  const QSizeF& size);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
};

// A circular progress ring: a hairline track and an arc from the top, clockwise.
class RingView : public QWidget {
    Q_OBJECT
public:
    explicit RingView(TintColor tint, QWidget* parent = nullptr);

    static constexpr qreal penWidth = 4;
    // Degrees of one step the arc is built from (a second of a minute).
    static constexpr qreal arcStep = 6;

    qreal progress = 0; // not clamped: above 1 the arc overlaps its start
    TintColor tint;

    struct Geometry {
        QPointF centre;
        qreal radius = 0;
        // In degrees, counter-clockwise from three o'clock; the sweep is negative (clockwise).
        qreal startAngle = 90;
        qreal sweep = 0;
    };
    static Geometry geometry(const QSizeF& size, qreal progress);
    // What a change of progress redraws: the arc between the two ends with its caps, or the
    // whole view when the arc shrinks or wraps.
    static QRectF changedArea(const QSizeF& size, qreal from, qreal to);
    // Sets progress and repaints only what changed.
    void setProgress(qreal value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
};

// A rounded bar split into coloured segments, left to right.
class StackedBarView : public QWidget {
    Q_OBJECT
public:
    struct Segment {
        qreal fraction = 0;
        TintColor color;
    };

    explicit StackedBarView(QWidget* parent = nullptr);

    std::vector<Segment> segments;

    // The rectangles the segments fill, in order, before clipping to the track; segments
    // without width take no room and are left out (their index is kept).
    struct Fill {
        std::size_t index;
        QRectF rect;
    };
    static std::vector<Fill> fills(const std::vector<Segment>& segments, const QSizeF& size);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
};

// A rounded progress bar; a small fraction still shows a full round cap.
class ProgressBarView : public QWidget {
    Q_OBJECT
public:
    explicit ProgressBarView(TintColor tint, QWidget* parent = nullptr);

    qreal fraction = 0;
    TintColor tint;

    // The filled part; nothing at or below 0 or for a value that is not a number.
    static std::optional<QRectF> fillRect(const QSizeF& size, qreal fraction);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
};
