/*
 * Draws the sun's path over a horizon line as a half sine wave, with the sun placed by how much of
 * the daylight has passed. Painting first turns sunrise, sunset and now into a fraction from 0 to
 * 1. The same curve function then serves the dashed arc, the solid travelled part and the sun's
 * centre, so the three always line up.
 */
#include "SunArcView.h"

#include "look/Palette.h"
#include "tiles/TileClock.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

// Painting reads this stored time and not the clock, so the sun stays put until now changes and
// the view repaints.
SunArcView::SunArcView(QWidget* parent) : QWidget(parent), now(TileClock::now()) {}

SunArcView::Progress SunArcView::progress(const std::optional<QDateTime>& sunrise,
                                          const std::optional<QDateTime>& sunset,
                                          const QDateTime& now)
{
    // A sunset not later than sunrise is turned away too, which keeps the divisor below above
    // zero.
    if (!sunrise || !sunset || !(*sunset > *sunrise))
        return {};
    const qreal span = qreal(sunrise->msecsTo(*sunset));
    // With sunrise at 06:00 and sunset at 18:00, 09:00 gives 0.25, while 20:00 is clamped to 1 and
    // counts as night.
    const qreal fraction = std::clamp(qreal(sunrise->msecsTo(now)) / span, qreal(0), qreal(1));
    return {fraction, now < *sunrise || now > *sunset};
}

qreal SunArcView::horizonY(const QSizeF& size)
{
    // The sun's glow stays inside the view when it stands on the horizon or at an end.
    return size.height() - glowRadius;
}

QPointF SunArcView::pointAt(const QSizeF& size, qreal t)
{
    // A height of 100 lifts the noon point 70 above the horizon; below a height of 40 the lift
    // stays at 10.
    const qreal amplitude = std::max(size.height() - 30, qreal(10));
    return {glowRadius + (size.width() - 2 * glowRadius) * t,
            horizonY(size) - amplitude * std::sin(std::numbers::pi * t)};
}

QPainterPath SunArcView::arcPath(const QSizeF& size, qreal from, qreal to)
{
    QPainterPath path;
    // An empty or reversed range gives an empty path.
    if (!(from < to))
        return path;
    path.moveTo(pointAt(size, from));
    constexpr int steps = 120;
    for (int i = 1; i <= steps; ++i)
        path.lineTo(pointAt(size, from + qreal(i) * (to - from) / steps));
    return path;
}

void SunArcView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF bounds = size();
    const qreal y0 = horizonY(bounds);

    painter.setPen(QPen(Palette::hairline(), 1));
    painter.drawLine(QPointF(0, y0), QPointF(bounds.width(), y0));

    QPen dashed(withAlpha(Palette::textTertiary(), 0.7), 1.5);
    // Qt counts dashes in pen widths.
    dashed.setDashPattern({3 / 1.5, 5 / 1.5});
    painter.setPen(dashed);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(arcPath(bounds, 0, 1));

    const Progress sun = progress(sunrise, sunset, now);
    const QColor weather = Palette::weather();
    if (sun.fraction > 0) {
        painter.setPen(
            QPen(withAlpha(weather, sun.night ? 0.32 : 1), 2.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawPath(arcPath(bounds, 0, sun.fraction));
    }

    const QPointF centre = pointAt(bounds, sun.fraction);
    const struct {
        qreal diameter;
        QColor color;
    } circles[] = {
        {2 * glowRadius, withAlpha(weather, sun.night ? 0.09 : 0.18)},
        {11, withAlpha(weather, sun.night ? 0.45 : 1)},
        {4, withAlpha(Qt::white, sun.night ? 0.4 : 0.85)},
    };
    painter.setPen(Qt::NoPen);
    // Painted from largest to smallest, so the glow lies beneath the disc and its bright core.
    for (const auto& circle : circles) {
        painter.setBrush(circle.color);
        painter.drawEllipse(centre, circle.diameter / 2, circle.diameter / 2);
    }
}

void SunArcView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Colours are fetched from the palette on each paint, so a repaint is enough.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}
