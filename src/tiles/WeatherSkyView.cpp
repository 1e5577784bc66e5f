/*
 * Paints a small sky for a weather snapshot: sun or moon, clouds, precipitation and two labels.
 * Static functions turn the code, the sun times and the panel rectangle into shapes, and the paint
 * functions draw them in layers from back to front. m_shownAt is the moment the picture on screen
 * stands for; it moves on in setSnapshot() and when the whole view is painted. A partial repaint
 * keeps it, so that the new part fits the rest. Positions are mostly fractions of the panel, so
 * the scene scales with the view.
 */
#include "WeatherSkyView.h"

#include "look/Fonts.h"
#include "look/ShortTime.h"
#include "platform/SystemTimeZone.h"
#include "tiles/PaintedText.h"
#include "tiles/WeatherCode.h"

#include <QLinearGradient>
#include <QLocale>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// One clock shared by all sky views. It starts out unset, and now() then falls back to the system
// time.
WeatherSkyView::Clock& installedClock()
{
    static WeatherSkyView::Clock clock;
    return clock;
}

QColor rgb(qreal r, qreal g, qreal b, qreal alpha = 1)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(alpha));
}

QColor white(qreal alpha)
{
    return rgb(1, 1, 1, alpha);
}

QColor black(qreal alpha)
{
    return rgb(0, 0, 0, alpha);
}

// A gradient across a rectangle: left to right, or top to bottom, with evenly spaced stops.
QLinearGradient gradient(const QRectF& over, bool vertical, std::initializer_list<QColor> colors)
{
    // Three colours get the stops 0, 0.5 and 1. A single colour gets stop 0, which avoids dividing
    // by zero.
    QLinearGradient result(over.topLeft(), vertical ? over.bottomLeft() : over.topRight());
    const qreal last = qreal(colors.size() - 1);
    qreal i = 0;
    for (const QColor& color : colors)
        result.setColorAt(last > 0 ? i++ / last : 0, color);
    return result;
}

QRectF circle(QPointF centre, qreal radius)
{
    return QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
}

void fillWithGradient(QPainter& painter, const QPainterPath& path, bool vertical,
                      std::initializer_list<QColor> colors)
{
    // The gradient is linear across the path's bounding box, even when the path is an oval.
    painter.fillPath(path, gradient(path.boundingRect(), vertical, colors));
}

QPainterPath ovalPath(const QRectF& rect)
{
    QPainterPath path;
    path.addEllipse(rect);
    return path;
}

bool inRange(int code, int low, int high)
{
    return code >= low && code <= high;
}

// A label with a soft dark shadow just below it, so it reads on any sky.
void paintShadowed(QPainter& painter, const PaintedText& text, const QColor& color)
{
    PaintedText shadow = text;
    shadow.frame.translate(0, 1);
    shadow.paint(painter, black(0.3));
    text.paint(painter, color);
}

} // namespace

WeatherSkyView::WeatherSkyView(const WeatherSnapshot& s, QWidget* parent)
    : QWidget(parent), m_shownAt(now())
{
    setValues(s);
}

void WeatherSkyView::setValues(const WeatherSnapshot& s)
{
    m_code = int(s.code);
    m_sunrise = s.sunrise;
    m_sunset = s.sunset;
    // Cleared first, so that a snapshot without a zone doesn't keep the one from the snapshot
    // before. A missing or unknown identifier leaves the zone invalid, and the system's zone steps
    // in.
    m_zone = QTimeZone();
    if (s.timeZoneIdentifier)
        m_zone = QTimeZone(s.timeZoneIdentifier->toUtf8());
    if (!m_zone.isValid())
        m_zone = SystemTimeZone::zone();
}

// Gathers what the picture depends on at a given moment, so that setSnapshot() can compare the old
// picture with the new one. Anything new that is drawn from the snapshot belongs in here.
WeatherSkyView::Look WeatherSkyView::lookAt(const QDateTime& moment) const
{
    const bool night = isNight(m_sunrise, m_sunset, moment);
    return {m_code, night, sunProgress(m_sunrise, m_sunset, moment),
            edgeTimeText(night, m_sunrise, m_sunset, m_zone)};
}

void WeatherSkyView::setSnapshot(const WeatherSnapshot& s)
{
    // Taken before setValues() overwrites the old values, and for the moment that was last shown
    // rather than for now, because that is what is on screen.
    const Look before = lookAt(m_shownAt);
    setValues(s);
    m_shownAt = now();
    const Look after = lookAt(m_shownAt);
    // The code decides the clouds, the precipitation and the label, and night changes the whole
    // backdrop, so no smaller area would do.
    if (before.code != after.code || before.night != after.night) {
        update();
        return;
    }
    const QRectF p = panel(size());
    QRegion changed;
    // By day the sun and its glow move along the arc; the moon of the night stays put.
    if (!after.night && before.progress != after.progress) {
        // The same factor of 4 as the glow in paintSky(). If the glow grows there, it must grow
        // here, or traces of the old one stay behind.
        const qreal glow = 4 * sunRadius(p);
        // Both places are needed: the old one to wipe the sun away, the new one to draw it.
        for (const qreal progress : {before.progress, after.progress})
            changed += circle(sunCentre(p, progress), glow).adjusted(-1, -1, 1, 1).toAlignedRect();
    }
    // The label's shadow lies a point below it.
    if (before.edgeTime != after.edgeTime)
        changed += edgeTimeFrame(p).adjusted(-3, -3, 3, 4).toAlignedRect();
    if (!changed.isEmpty())
        update(changed);
}

// Replaces the time source for all views. It doesn't repaint any of them.
void WeatherSkyView::setClock(Clock clock)
{
    installedClock() = std::move(clock);
}

QDateTime WeatherSkyView::now()
{
    if (const Clock& clock = installedClock())
        return clock();
    // UTC is enough, as QDateTime compares points in time; the zone matters only for the text of
    // the label.
    return QDateTime::currentDateTimeUtc();
}

qreal WeatherSkyView::sunProgress(const std::optional<QDateTime>& sunrise,
                                  const std::optional<QDateTime>& sunset, const QDateTime& now)
{
    // Without usable sun times the sun stands just past the middle of its arc. The test also rules
    // out a length of zero, by which the next step would divide.
    if (!sunrise || !sunset || *sunset <= *sunrise)
        return 0.55;
    const qreal length = qreal(sunrise->msecsTo(*sunset));
    // With sunrise at 6:00 and sunset at 18:00, 15:00 gives 9/12 = 0.75. Times outside the day are
    // held at 0 or 1.
    return std::clamp(qreal(sunrise->msecsTo(now)) / length, qreal(0), qreal(1));
}

bool WeatherSkyView::isNight(const std::optional<QDateTime>& sunrise,
                             const std::optional<QDateTime>& sunset, const QDateTime& now)
{
    // Exactly at sunrise or sunset it still counts as day, and so does a snapshot that lacks
    // either time.
    return sunrise && sunset && (now < *sunrise || now > *sunset);
}

bool WeatherSkyView::isCloudy(int code)
{
    // Covers each code for which precipitation() returns something, so rain, snow and fog come
    // with the full set of clouds. Code 3 is the one cloudy code without precipitation.
    return code == 3 || code == 45 || code == 48 || inRange(code, 51, 67) ||
           inRange(code, 71, 77) || inRange(code, 80, 82) || code == 85 || code == 86 || code >= 95;
}

WeatherSkyView::Precipitation WeatherSkyView::precipitation(int code)
{
    // The ranges of the three kinds don't overlap, so the order of the tests doesn't matter. Codes
    // from 95 up are drawn as rain.
    if (inRange(code, 51, 67) || inRange(code, 80, 82) || code >= 95)
        return Precipitation::rain;
    if (inRange(code, 71, 77) || code == 85 || code == 86)
        return Precipitation::snow;
    if (code == 45 || code == 48)
        return Precipitation::fog;
    return Precipitation::none;
}

std::vector<WeatherSkyView::Cloud> WeatherSkyView::clouds(int code, bool night, const QRectF& p)
{
    const qreal w = p.width(), h = p.height();
    // The base opacity, which each cloud scales. By day the three clouds of a cloudy code get 0.3,
    // 0.27 and 0.24, by night 0.16, 0.144 and 0.128.
    const qreal a = night ? 0.16 : 0.3;
    auto at = [&](qreal x, qreal y) { return QPointF(p.left() + w * x, p.top() + h * y); };
    if (isCloudy(code))
        return {{at(0.04, 0.3), 0.62 * w, a},
                {at(0.34, 0.16), 0.78 * w, 0.9 * a},
                {at(0.62, 0.34), 0.56 * w, 0.8 * a}};
    // Even a clear sky has one faint cloud, at 0.65 × 0.3 = 0.195 by day. Code 2 adds a second
    // one.
    std::vector<Cloud> result{{at(0.06, 0.52), 0.52 * w, 0.65 * a}};
    if (code == 2)
        result.push_back({at(0.48, 0.28), 0.62 * w, 0.75 * a});
    return result;
}

qreal WeatherSkyView::sunRadius(const QRectF& p)
{
    // A panel of 200 by 100 gives a radius of 11. The floor of 8 applies once the shorter side is
    // below about 73 points.
    return std::max(std::min(p.width(), p.height()) * 0.11, qreal(8));
}

QPointF WeatherSkyView::sunCentre(const QRectF& p, qreal progress)
{
    // Half a sine wave from left to right, with y counting downwards. Progress 0 is at 0.16 of the
    // width and 0.62 of the height, 0.5 at 0.5 and 0.28, and 1 at 0.84 and 0.62.
    return {p.left() + p.width() * (0.16 + 0.68 * progress),
            p.top() + p.height() * (0.62 - 0.34 * std::sin(std::numbers::pi * progress))};
}

QString WeatherSkyView::edgeTimeText(bool night, const std::optional<QDateTime>& sunrise,
                                     const std::optional<QDateTime>& sunset, const QTimeZone& zone)
{
    // Names the event that the sky is heading for. Only the time in question has to be known: by
    // day a missing sunrise doesn't matter.
    const std::optional<QDateTime>& date = night ? sunrise : sunset;
    if (!date)
        return QStringLiteral("—");
    const QString time = ShortTime::text(date->toTimeZone(zone).time());
    return (night ? QStringLiteral("Sunrise ") : QStringLiteral("Sunset ")) + time;
}

bool WeatherSkyView::showsNight() const
{
    // Asks the clock afresh instead of using m_shownAt, so the answer can be ahead of the picture
    // on screen. edgeTime() follows it.
    return isNight(m_sunrise, m_sunset, now());
}

QString WeatherSkyView::conditionText() const
{
    return WeatherCode::label(m_code).toUpper();
}

QString WeatherSkyView::edgeTime() const
{
    return edgeTimeText(showsNight(), m_sunrise, m_sunset, m_zone);
}

QRectF WeatherSkyView::panel(const QSizeF& size)
{
    // The half point puts the centre of the one-point outline on pixel centres and keeps its outer
    // half inside the view.
    return QRectF(QPointF(0, 0), size).adjusted(0.5, 0.5, -0.5, -0.5);
}

QRectF WeatherSkyView::conditionFrame(const QRectF& p)
{
    // A narrow sky keeps only the sun time: the tile names the condition beside it anyway.
    if (p.width() < narrowWidth)
        return {};
    return {p.left() + 11, p.bottom() - 18, 0.42 * p.width(), 11};
}

QRectF WeatherSkyView::edgeTimeFrame(const QRectF& p)
{
    if (p.width() < narrowWidth)
        return {p.left() + 8, p.bottom() - 18, p.width() - 16, 11};
    // Shares the bottom line with the condition. On a panel 200 wide the condition runs from 11 to
    // 95 and this frame from 96 to 188, with its text aligned right.
    return {p.right() - 0.52 * p.width(), p.bottom() - 18, 0.46 * p.width(), 11};
}

void WeatherSkyView::paintEvent(QPaintEvent* event)
{
    const QRectF p = panel(size());
    // A view of at most one point in width or height has no panel left after the inset.
    if (p.isEmpty())
        return;
    // The whole sky moves on to now; a part of it is drawn as the rest still shows it.
    if (QRegion(rect()).subtracted(event->region()).isEmpty())
        m_shownAt = now();
    const bool night = isNight(m_sunrise, m_sunset, m_shownAt);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    QPainterPath outline;
    outline.addRoundedRect(p, 14, 14);
    // The layers don't respect the rounded corners themselves, and glows and clouds reach past the
    // panel. The clip ends before the outline is drawn, or the outer half of its stroke would be
    // cut away.
    painter.save();
    painter.setClipPath(outline);
    paintSky(painter, p, night, sunProgress(m_sunrise, m_sunset, m_shownAt));
    paintClouds(painter, p, night);
    paintPrecipitation(painter, p, night);
    // Darkens the bottom 34 points, where the labels stand. It comes after the clouds and the
    // precipitation so that it dims them too.
    const QRectF scrim(p.left(), p.bottom() - 34, p.width(), 34);
    painter.fillRect(scrim, gradient(scrim, true, {black(0), black(0.24)}));
    painter.restore();

    painter.setPen(QPen(white(0.45), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);

    paintLabels(painter, p, night);
}

void WeatherSkyView::paintSky(QPainter& painter, const QRectF& p, bool night, qreal progress) const
{
    const qreal w = p.width(), h = p.height();
    if (night)
        painter.fillRect(
            p, gradient(p, true,
                        {rgb(0.05, 0.09, 0.22), rgb(0.13, 0.21, 0.44), rgb(0.4, 0.37, 0.56)}));
    else
        painter.fillRect(
            p,
            gradient(p, true, {rgb(0.28, 0.58, 0.98), rgb(0.59, 0.81, 1.0), rgb(0.97, 0.9, 0.8)}));

    if (night) {
        // Each star is a fraction of the width, a fraction of the height and a radius in points,
        // so the stars spread with the panel but keep their size.
        static constexpr qreal stars[][3] = {
            {0.12, 0.18, 1.4}, {0.2, 0.36, 1.0},  {0.32, 0.14, 1.2}, {0.44, 0.28, 0.9},
            {0.56, 0.1, 1.1},  {0.66, 0.22, 1.3}, {0.78, 0.12, 0.8}, {0.88, 0.3, 1.0},
            {0.94, 0.16, 1.2}, {0.38, 0.46, 0.8}, {0.72, 0.4, 0.7},
        };
        for (const auto& star : stars)
            painter.fillPath(
                ovalPath(circle({p.left() + w * star[0], p.top() + h * star[1]}, star[2])),
                white(0.75));

        const qreal r = std::max(std::min(w, h) * 0.1, qreal(7));
        // A fixed place that doesn't depend on progress; setSnapshot() relies on this when it
        // skips the repaint at night.
        const QPointF c(p.left() + 0.72 * w, p.top() + 0.3 * h);
        fillWithGradient(painter, ovalPath(circle(c, 3.6 * r)), false,
                         {white(0.34), white(0.03), white(0)});
        painter.fillPath(ovalPath(circle(c, r)), rgb(0.97, 0.96, 0.89));
        const QColor crater = rgb(0.69, 0.71, 0.78, 0.45);
        painter.fillPath(ovalPath(QRectF(c.x() - 0.35 * r, c.y() - 0.75 * r, 0.7 * r, 0.55 * r)),
                         crater);
        painter.fillPath(ovalPath(QRectF(c.x() + 0.18 * r, c.y() + 0.1 * r, 0.34 * r, 0.34 * r)),
                         crater);
        return;
    }

    // A warm haze near the horizon. The oval reaches beyond the right and bottom edges, so its
    // lower part is cut by the panel's clip. It lies under the sun.
    fillWithGradient(
        painter, ovalPath(QRectF(p.left() + 0.25 * w, p.bottom() - 0.3 * h, 0.95 * w, 0.75 * h)),
        false, {rgb(1, 0.84, 0.53, 0.42), rgb(1, 0.84, 0.53, 0)});
    // Radius and centre come from the functions that setSnapshot() uses for its repaint area,
    // which keeps the two in step.
    const qreal r = sunRadius(p);
    const QPointF c = sunCentre(p, progress);
    fillWithGradient(painter, ovalPath(circle(c, 4 * r)), false,
                     {rgb(1, 0.83, 0.45, 0.62), rgb(1, 0.74, 0.28, 0.1), rgb(1, 0.74, 0.28, 0)});
    painter.fillPath(ovalPath(circle(c, r)), rgb(1, 0.95, 0.78));
}

void WeatherSkyView::paintClouds(QPainter& painter, const QRectF& p, bool night) const
{
    for (const Cloud& cloud : clouds(m_code, night, p)) {
        const qreal x = cloud.origin.x(), y = cloud.origin.y(), cw = cloud.width;
        // One path of three ovals, so that their overlaps are not filled twice.
        QPainterPath shape;
        // The default odd-even rule would leave holes where two of the ovals overlap.
        shape.setFillRule(Qt::WindingFill);
        shape.addEllipse(QRectF(x, y, cw, 0.3 * cw));
        shape.addEllipse(QRectF(x + 0.13 * cw, y - 0.16 * cw, 0.52 * cw, 0.5 * cw));
        shape.addEllipse(QRectF(x + 0.42 * cw, y - 0.12 * cw, 0.6 * cw, 0.42 * cw));
        painter.fillPath(shape, white(cloud.opacity));
    }
}

void WeatherSkyView::paintPrecipitation(QPainter& painter, const QRectF& p, bool night) const
{
    const qreal w = p.width(), h = p.height();
    switch (precipitation(m_code)) {
    case Precipitation::none:
        return;
    case Precipitation::rain: {
        QPainterPath streaks;
        for (int i = 0; i < 16; ++i) {
            // The sixteen streaks start halfway down, from 0.08 to 0.95 of the width. Each leans 4
            // points to the left, and the lengths repeat as 0.16, 0.2 and 0.24 of the height.
            const QPointF start(p.left() + w * (0.08 + 0.058 * i), p.top() + 0.5 * h);
            streaks.moveTo(start);
            streaks.lineTo(start + QPointF(-4, h * (0.16 + 0.04 * (i % 3))));
        }
        painter.strokePath(streaks, QPen(white(night ? 0.3 : 0.55), 1.1, Qt::SolidLine, Qt::FlatCap,
                                         Qt::MiterJoin));
        return;
    }
    case Precipitation::snow:
        for (int k = 0; k < 20; ++k) {
            // The remainders scatter the flakes without chance, so each repaint, partial ones
            // included, finds them in the same places. Flake 3 gets 111 % 90 = 21 and 159 % 45 =
            // 24, which is 0.26 of the width and 0.66 of the height.
            const QPointF centre(p.left() + w * (qreal((37 * k) % 90) / 100 + 0.05),
                                 p.top() + h * (qreal((53 * k) % 45) / 100 + 0.42));
            painter.fillPath(ovalPath(circle(centre, k % 3 == 0 ? 2.0 : 1.3)),
                             white(night ? 0.45 : 0.8));
        }
        return;
    case Precipitation::fog:
        for (int k = 0; k < 3; ++k) {
            QPainterPath bar;
            // The bars lie at 0.46, 0.6 and 0.74 of the height and get shorter downwards: 0.88,
            // 0.78 and 0.68 of the width.
            bar.addRoundedRect(QRectF(p.left() + 0.06 * w, p.top() + h * (0.46 + 0.14 * k),
                                      w * (0.88 - 0.1 * k), 4),
                               2, 2);
            painter.fillPath(bar, white(night ? 0.1 : 0.22));
        }
        return;
    }
}

void WeatherSkyView::paintLabels(QPainter& painter, const QRectF& p, bool night) const
{
    // Fixed sizes: the panel does not grow with the text offset.
    QFont conditionFont = Fonts::font(FontDesign::plain, 8, QFont::DemiBold);
    conditionFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.9);
    PaintedText condition = PaintedText::atTop(conditionText(), conditionFont, QColor(Qt::white));
    condition.frame = conditionFrame(p);
    paintShadowed(painter, condition, white(0.96));

    // Uses the night flag that the sky was painted with instead of calling edgeTime(), so the
    // label can't name the sunrise under a daytime sky.
    PaintedText edge = PaintedText::atTop(edgeTimeText(night, m_sunrise, m_sunset, m_zone),
                                          Fonts::font(FontDesign::plain, 8, QFont::Medium),
                                          QColor(Qt::white), Qt::AlignRight);
    edge.frame = edgeTimeFrame(p);
    paintShadowed(painter, edge, white(0.92));
}
