/*
 * Paints the almanac's sky card and a plain dark card to go behind other content. For the sky, the
 * current time and the snapshot give a phase, the phase gives a palette, and paintEvent lays the
 * picture down from back to front: sky, glow, stars, clouds, ground, shading, the dashed sun path,
 * then the moon or the sun. sunPoint and moonShadowOrigin hold the geometry apart from the
 * painting. m_painted remembers what the last whole paint showed, which lets setSnapshot skip a
 * repaint that would look the same.
 */
#include "AlmanacSkyView.h"

#include "tiles/TileClock.h"
#include "widgets/sky/SkyPainting.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

using SkyPainting::srgb;
using SkyPainting::white;

namespace {

constexpr double pi = 3.141592653589793;

void drawClouds(QPainter& p, qreal w, qreal horizon, const QColor& tint, qreal alpha)
{
    // Written as a negation so that NaN is rejected along with zero and negative values.
    if (!(alpha > 0))
        return;
    const auto band = [&](qreal y, const QColor& color) {
        QPainterPath path;
        // Both ends lie 20 pixels outside the view, where the card's clip hides the band's
        // straight sides.
        path.moveTo(-20, y + 14);
        path.cubicTo(0.25 * w, y - 18, 0.72 * w, y + 28, w + 20, y + 2);
        path.lineTo(w + 20, y + 34);
        path.cubicTo(0.66 * w, y + 54, 0.3 * w, y + 4, -20, y + 40);
        path.closeSubpath();
        p.fillPath(path, color);
    };
    band(0.3 * horizon, white(alpha));
    band(0.47 * horizon, SkyPainting::withAlpha(tint, alpha));
}

// The discs share one centre and go from largest to smallest, so the faint ones build up into a
// glow that strengthens towards the solid 13-pixel disc. Only the day phase adds the pale core.
void drawSun(QPainter& p, const QPointF& c, const QColor& color, AlmanacSkyView::Phase phase)
{
    p.setPen(Qt::NoPen);
    const auto disc = [&](qreal d, const QColor& fill) {
        p.setBrush(fill);
        p.drawEllipse(c, d / 2, d / 2);
    };
    disc(60, SkyPainting::withAlpha(color, 0.05));
    disc(40, SkyPainting::withAlpha(color, 0.1));
    disc(24, SkyPainting::withAlpha(color, 0.2));
    disc(13, color);
    if (phase == AlmanacSkyView::Phase::day)
        disc(4.4, white(0.55));
}

} // namespace

AlmanacSkyView::AlmanacSkyView(const AlmanacSnapshot& snapshot, QWidget* parent)
    : QWidget(parent), m_snapshot(snapshot)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Night is tested first, so the later tests only see times between first and last light. A missing
// time skips its own test, and a snapshot with none of the four counts as day. The limits belong
// to the brighter side: exactly at sunrise it is day, exactly at first light it is dawn.
AlmanacSkyView::Phase AlmanacSkyView::phase(const AlmanacSnapshot& s, const QDateTime& t)
{
    if (s.firstLight && t < *s.firstLight)
        return Phase::night;
    if (s.lastLight && t > *s.lastLight)
        return Phase::night;
    if (s.sunrise && t < *s.sunrise)
        return Phase::dawn;
    if (s.sunset && t > *s.sunset)
        return Phase::dusk;
    return Phase::day;
}

// The values are positional: three sky stops from the top down, then glow, ground and sun colours,
// then star and cloud alpha.
AlmanacSkyView::Colors AlmanacSkyView::palette(Phase phase)
{
    switch (phase) {
    case Phase::night:
        return {{srgb(0.025, 0.035, 0.09), srgb(0.045, 0.06, 0.14), srgb(0.09, 0.1, 0.19)},
                srgb(0.22, 0.25, 0.38),
                srgb(0.018, 0.022, 0.045),
                srgb(0.88, 0.9, 1.0),
                0.62,
                0.04};
    case Phase::dawn:
        return {{srgb(0.055, 0.07, 0.18), srgb(0.3, 0.18, 0.32), srgb(0.78, 0.38, 0.3)},
                srgb(0.95, 0.58, 0.32),
                srgb(0.075, 0.045, 0.06),
                srgb(1.0, 0.68, 0.38),
                0.2,
                0.07};
    // The star alpha of 0.02 is not above the threshold in paintEvent, so the day sky has no
    // stars.
    case Phase::day:
        return {{srgb(0.1, 0.36, 0.56), srgb(0.18, 0.54, 0.79), srgb(0.62, 0.84, 0.91)},
                srgb(0.75, 0.89, 0.92),
                srgb(0.055, 0.085, 0.1),
                srgb(1.0, 0.88, 0.58),
                0.02,
                0.12};
    // Dusk leaves the switch for the return below, which also gives every path through the
    // function a result.
    case Phase::dusk:
        break;
    }
    return {{srgb(0.065, 0.06, 0.15), srgb(0.3, 0.16, 0.31), srgb(0.78, 0.34, 0.28)},
            srgb(0.96, 0.46, 0.28),
            srgb(0.065, 0.04, 0.06),
            srgb(1.0, 0.58, 0.3),
            0.28,
            0.06};
}

// Maps the share of daylight elapsed to a half sine wave standing on the horizon, from 10% to 90%
// of the width. With a width of 200 and the horizon at 100, halfway through the day gives x = 100
// and y = 100 - 72 = 28.
std::optional<QPointF> AlmanacSkyView::sunPoint(const AlmanacSnapshot& s, const QDateTime& at,
                                                const QSizeF& size)
{
    const Phase now = phase(s, at);
    if (now == Phase::night || !s.sunrise || !s.sunset)
        return std::nullopt;
    const qreal w = size.width(), h = horizon(size);
    const qreal x0 = 0.1 * w, x1 = 0.9 * w, a = 0.72 * h;
    const double elapsed = double(s.sunrise->msecsTo(at)) / 1000;
    const double span = double(s.sunrise->msecsTo(*s.sunset)) / 1000;
    // A span under a second, or a negative one, is not divided by; the elapsed seconds then serve
    // as the share.
    const double p = span >= 1 ? elapsed / span : elapsed;
    if (p >= 0 && p <= 1)
        return QPointF(x0 + (x1 - x0) * p, h + a * std::sin(-pi * p));
    // In twilight the share lies outside 0 to 1, so the sun waits on the horizon at the end where
    // it set or will rise.
    if (now == Phase::dusk)
        return QPointF(x1, h);
    if (now == Phase::dawn)
        return QPointF(x0, h);
    return std::nullopt;
}

// Top left corner of the 24-pixel dark disc laid over the moon. At illumination 0 it covers the
// moon but for a one-pixel offset upwards; at 1 it has moved 16.8 pixels right and uncovers the
// left side. The centre here must stay equal to the one in paintEvent.
QPointF AlmanacSkyView::moonShadowOrigin(double illumination, const QSizeF& size)
{
    const QPointF c(0.78 * size.width(), 0.18 * size.height());
    return {c.x() - 12 + 16.8 * illumination, c.y() - 13};
}

// Collects what can change the picture. The moon's illumination is reported as 0 outside the
// night, so a new value by day causes no repaint. The sun's point depends on the view's size, so a
// resize can count as a difference too.
AlmanacSkyView::Drawn AlmanacSkyView::drawnAt(const QDateTime& at) const
{
    const Phase current = phase(m_snapshot, at);
    return {current, current == Phase::night ? std::nullopt : sunPoint(m_snapshot, at, size()),
            current == Phase::night ? m_snapshot.moonIllumination : 0};
}

void AlmanacSkyView::setSnapshot(const AlmanacSnapshot& snapshot)
{
    m_snapshot = snapshot;
    // The snapshot is stored either way; without a remembered whole paint there is nothing to
    // compare with, so the view repaints.
    if (!m_painted || drawnAt(TileClock::now()) != *m_painted)
        update();
}

void AlmanacSkyView::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF size = this->size();
    const qreal w = size.width(), b = size.height(), h = horizon(size);
    // Read once, so that phase, sun position and the remembered picture all belong to the same
    // moment.
    const QDateTime now = TileClock::now();
    const Phase current = phase(m_snapshot, now);
    // Only a paint of the whole view shows one sky; a part leaves the rest as it was.
    if (QRegion(rect()).subtracted(event->region()).isEmpty())
        m_painted = drawnAt(now);
    else if (m_painted != drawnAt(now))
        m_painted.reset();
    const Colors colors = palette(current);
    p.setClipPath(SkyPainting::cardPath(rect(), 14));

    SkyPainting::fillVertical(p, QRectF(0, 0, w, h), {colors.sky[0], colors.sky[1], colors.sky[2]});
    SkyPainting::fillVertical(
        p, QRectF(0, h - 0.34 * b, w, 0.46 * b),
        {Qt::transparent, SkyPainting::withAlpha(colors.glow, 0.26), Qt::transparent});
    if (colors.starAlpha > 0.02) {
        SkyPainting::StarField stars;
        // A constant seed keeps the star field independent of the time and the snapshot.
        stars.seed = 0x9E3779B97F4A7C15ULL;
        stars.count = 56;
        stars.area = QRectF(0, 0, w, 0.88 * h);
        stars.bigEvery = 5;
        stars.big = 1.15;
        stars.small = 0.55;
        stars.alphaModulus = 18;
        stars.alphaScale = 0.7;
        stars.alphaBase = colors.starAlpha;
        SkyPainting::drawStars(p, stars);
    }
    drawClouds(p, w, h, colors.glow, colors.cloudAlpha);

    // Filled after the glow and clouds, so it covers whatever of them reaches below the horizon.
    QPainterPath ground;
    ground.moveTo(0, h);
    ground.cubicTo(0.28 * w, h - 10, 0.68 * w, h + 10, w, h);
    ground.lineTo(w, b);
    ground.lineTo(0, b);
    ground.closeSubpath();
    p.fillPath(ground, colors.ground);

    SkyPainting::fillVertical(p, QRectF(0, 0, w, 38), {QColor(0, 0, 0, 77), Qt::transparent});
    SkyPainting::fillVertical(p, QRectF(0, h - 26, w, 52),
                              {Qt::transparent, QColor(0, 0, 0, 77), Qt::transparent});

    const qreal a = 0.72 * h;
    QPainterPath arc;
    arc.moveTo(0.1 * w, h);
    // Starts and ends at the same points as the path in sunPoint, so the sun rises and sets at the
    // ends of the dashes.
    arc.cubicTo(0.28 * w, h - 1.16 * a, 0.72 * w, h - 1.16 * a, 0.9 * w, h);
    QPen dashed(white(0.2), 1);
    dashed.setDashPattern({3, 5});
    p.setPen(dashed);
    // drawPath also fills with the current brush; clearing it leaves just the dashed line.
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);

    if (current == Phase::night) {
        const QPointF c(0.78 * w, 0.18 * b);
        p.setPen(Qt::NoPen);
        p.setBrush(srgb(0.86, 0.87, 0.78, 0.12));
        p.drawEllipse(c, 20.4, 20.4);
        p.setBrush(srgb(0.89, 0.9, 0.82, 0.82));
        p.drawEllipse(c, 12, 12);
        // The shadow comes last because it shapes the phase by covering part of the bright disc.
        p.setBrush(srgb(0.045, 0.055, 0.11, 0.88));
        p.drawEllipse(QRectF(moonShadowOrigin(m_snapshot.moonIllumination, size), QSizeF(24, 24)));
    } else if (const auto sun = sunPoint(m_snapshot, now, size)) {
        drawSun(p, *sun, colors.sun, current);
    }
    // The outline follows everything else, so no layer paints over the card's edge.
    SkyPainting::strokeCard(p, rect(), 14, white(0.12));
}

AlmanacBackdropView::AlmanacBackdropView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void AlmanacBackdropView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = SkyPainting::cardPath(rect(), 14);
    // The gradient is given the card's path directly, so this view needs no clip.
    SkyPainting::fillVertical(p, path, QRectF(rect()),
                              {srgb(0.025, 0.035, 0.09), srgb(0.045, 0.035, 0.055)});
    SkyPainting::strokeCard(p, rect(), 14, white(0.12));
}
