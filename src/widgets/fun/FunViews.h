#pragma once

#include "look/TintColor.h"
#include "tiles/PaintedText.h"

#include <QColor>
#include <QDateTime>
#include <QPainterPath>
#include <QRectF>
#include <QWidget>

#include <functional>

class QPainter;

// The clock the fun widgets' animations read, replaceable by tests. Seconds on a monotonic
// scale.
class FunClock {
public:
    FunClock() = delete;
    static double now();
    // Empty restores the real clock.
    static void setForTesting(std::function<double()> clock);
};

// A text shown in its own view, so that it lies above drawn siblings. Clicks pass through to
// the tile.
class FunTextView : public QWidget {
    Q_OBJECT
public:
    explicit FunTextView(PaintedText text, QWidget* parent = nullptr);

    PaintedText& text() { return m_text; }
    const PaintedText& text() const { return m_text; }
    void setText(PaintedText text);
    // Takes a new text and repaints only where what it shows changes: nothing for the same.
    void showText(PaintedText text);
    // The height the text needs at a width, in whole points: its wrapped lines up to its
    // line limit.
    qreal fittingHeight(qreal width) const;
    qreal naturalWidth() const { return m_text.naturalWidth(); }
    // How many of its lines the frame shows.
    int linesThatFit() const;
    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The text as it paints in the view: in its rectangle, with the lines the height holds.
    PaintedText shown(PaintedText text) const;

    PaintedText m_text;
    qreal m_opacity = 1;
};

namespace FunPaint {

// A font of exactly `size` points, not grown by the widget text offset.
QFont fixedFont(qreal size, QFont::Weight weight);
QFont withKern(QFont font, qreal kern);
QColor alpha(QColor color, qreal a);
QColor rgb(double r, double g, double b);

// Fills `path` with a linear gradient of evenly spaced colours along the angle (degrees in
// the painter's coordinates), spanning the path's bounds.
void fillLinear(QPainter& painter, const QPainterPath& path, const QList<QColor>& colors,
                qreal angle);
// Fills `path` with a radial gradient centred at the relative position (-1 ... 1 of the
// bounds from their middle) and ending at the far edge of the bounds.
void fillRadial(QPainter& painter, const QPainterPath& path, const QList<QColor>& colors,
                QPointF relativeCenter);
// A four-pointed star through eight points at radius r and inner radius inner × r.
QPainterPath star(QPointF center, qreal r, qreal inner);

} // namespace FunPaint
