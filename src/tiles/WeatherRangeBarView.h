#pragma once

#include <QMarginsF>
#include <QRectF>
#include <QString>
#include <QWidget>

// Where the current temperature stands between the day's low and high: a track with a warm
// gradient fill up to a round marker, and the low and high below its ends.
class WeatherRangeBarView final : public QWidget {
    Q_OBJECT
public:
    WeatherRangeBarView(qint64 low, qint64 high, qint64 now, QWidget* parent = nullptr);

    // New values: a new low or high draws the bar again, a new temperature alone only the
    // track and the marker above the labels; the same values draw nothing.
    void setValues(qint64 low, qint64 high, qint64 now);

    // The marker reaches past the bar's ends and above its top: the view is this much larger
    // than the bar it draws, so that nothing of the marker is cut off.
    static constexpr QMarginsF overflow{12, 4, 12, 0};
    // The marker's centre stays within this distance of the bar's ends, however far the
    // current temperature lies outside the day's range.
    static constexpr qreal markerOvershoot = 6;
    // The narrowest bar that still reads.
    static constexpr qreal minimumWidth = 120;

    // The view's frame for a bar of the frame.
    static QRectF frameFor(const QRectF& bar) { return bar.marginsAdded(overflow); }
    // (now − low) / max(high − low, 1), not held to 0...1.
    static qreal position(qint64 low, qint64 high, qint64 now);

    struct Geometry {
        QRectF track;
        QRectF fill; // empty when now is at or below the low
        QRectF marker;
        QRectF lowLabel, highLabel;
    };
    // In the bar's own coordinates, for a bar of the width.
    static Geometry geometry(qreal width, qint64 low, qint64 high, qint64 now);

    QString lowText() const;
    QString highText() const;
    // The bar's width, without the overflow.
    qreal barWidth() const;
    // Where the bar's ink goes (track, marker and the two labels' text), in the view's
    // coordinates.
    QRectF drawnRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    qint64 m_low, m_high, m_now;
};
