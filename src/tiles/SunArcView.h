#pragma once

#include <QDateTime>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QWidget>

#include <optional>

// The sun's path over the day as a half sine between sunrise (left) and sunset (right), the
// part already travelled and the sun at `now`. The owner sets the times and calls update().
class SunArcView : public QWidget {
    Q_OBJECT
public:
    explicit SunArcView(QWidget* parent = nullptr);

    std::optional<QDateTime> sunrise;
    std::optional<QDateTime> sunset;
    QDateTime now; // the moment of creation until the owner sets it

    // Where the sun stands on its path (0 at sunrise, 1 at sunset) and whether it is night.
    struct Progress {
        qreal fraction = 0;
        bool night = false;
        bool operator==(const Progress&) const = default;
    };
    static Progress progress(const std::optional<QDateTime>& sunrise,
                             const std::optional<QDateTime>& sunset, const QDateTime& now);
    // The sun's glow; the path keeps this far from the view's sides and bottom.
    static constexpr qreal glowRadius = 13;
    // The point of the path at t in a view of the size.
    static QPointF pointAt(const QSizeF& size, qreal t);
    static qreal horizonY(const QSizeF& size);
    // The path from a to b in 120 straight steps; empty unless a < b.
    static QPainterPath arcPath(const QSizeF& size, qreal from, qreal to);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
};
