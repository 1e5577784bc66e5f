/*
 * Paints a moon from two numbers, the phase (0 to 1 through the cycle) and the lit share. discRect
 * derives the disc's square from the widget's size, litPath and ringDot work out their shapes from
 * it, and paintEvent layers shadow, lit part, outline and ring. These three helpers are static and
 * keep no state, while update stores new numbers and asks for a paint.
 */
#include "MoonDiscView.h"

#include "look/Palette.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;
constexpr int halfSteps = 64;

// A point of an ellipse around c at angle a, counter-clockwise from three o'clock as seen on
// screen (y grows downwards).
QPointF onEllipse(const QPointF& c, qreal rx, qreal ry, double a)
{
    return {c.x() + rx * std::cos(a), c.y() - ry * std::sin(a)};
}

} // namespace

MoonDiscView::MoonDiscView(double phase, double illumination, bool cycleRing, QWidget* parent)
    : QWidget(parent), m_phase(phase), m_illumination(illumination), m_cycleRing(cycleRing)
{
}

void MoonDiscView::update(double phase, double illumination)
{
    if (phase == m_phase && illumination == m_illumination)
        return;
    m_phase = phase;
    m_illumination = illumination;
    QWidget::update();
}

QRectF MoonDiscView::discRect(const QSizeF& size, bool cycleRing)
{
    // With the ring, the inset must hold what lies outside the disc: the ring runs 7 beyond the
    // edge and the dot's radius adds 2.5, so 9.5 of the 11 are used.
    const qreal inset = cycleRing ? 11 : 2;
    const QRectF box = QRectF(QPointF(0, 0), size).adjusted(inset, inset, -inset, -inset);
    // A widget smaller than its insets gets an empty square instead of a negative one, and
    // paintEvent then draws nothing.
    const qreal r = std::max(std::min(box.width(), box.height()) / 2, qreal(0));
    return {box.center().x() - r, box.center().y() - r, 2 * r, 2 * r};
}

QPainterPath MoonDiscView::litPath(const QRectF& disc, double phase, double illumination)
{
    const QPointF c = disc.center();
    const qreal r = disc.width() / 2;
    // The comparison is false for NaN as well, so NaN becomes 0 just as a negative share does.
    const double i = std::clamp(illumination > 0 ? illumination : 0.0, 0.0, 1.0);
    const bool waxing = phase < 0.5;

    QPainterPath path;
    // The limb, from the top: through the right while waxing, through the left while waning.
    const double limbEnd = waxing ? -pi / 2 : 3 * pi / 2;
    for (int k = 0; k <= halfSteps; ++k) {
        const double a = pi / 2 + (limbEnd - pi / 2) * k / halfSteps;
        const QPointF p = onEllipse(c, r, r, a);
        k == 0 ? path.moveTo(p) : path.lineTo(p);
    }
    // The terminator, from the bottom back to the top.
    const qreal rx = std::abs(1 - 2 * i) * r;
    // The terminator is half an ellipse. Waxing at 0.25, rx is r / 2 and the curve bends right,
    // towards the limb, leaving a crescent of a quarter of the disc. At 0.75 rx is the same, but
    // the curve bends left and three quarters are lit. At 0.5 it is a straight line.
    const bool throughRight = (i < 0.5 && waxing) || (i >= 0.5 && !waxing);
    const double end = throughRight ? pi / 2 : -3 * pi / 2;
    for (int k = 0; k <= halfSteps; ++k)
        path.lineTo(onEllipse(c, rx, r, -pi / 2 + (end + pi / 2) * k / halfSteps));
    path.closeSubpath();
    path.setFillRule(Qt::WindingFill);
    return path;
}

QPointF MoonDiscView::ringDot(const QSizeF& size, double phase)
{
    const QRectF disc = discRect(size, true);
    // Phase 0.25 gives angle 0, three o'clock, which is also where the -90 degree arc in
    // paintEvent ends.
    const double theta = pi / 2 - 2 * pi * phase;
    return onEllipse(disc.center(), disc.width() / 2 + 7, disc.width() / 2 + 7, theta);
}

void MoonDiscView::paintEvent(QPaintEvent*)
{
    const QRectF disc = discRect(size(), m_cycleRing);
    if (!(disc.width() > 0))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    QPainterPath shadow;
    shadow.addEllipse(disc);
    painter.save();
    painter.fillPath(shadow, Palette::moonShadow());
    painter.setClipPath(shadow);
    painter.fillPath(litPath(disc, m_phase, m_illumination), Palette::moonLit());
    // Drops the clip, which would otherwise cut off the outer half of the outline and the whole
    // ring.
    painter.restore();
    painter.setPen(QPen(Palette::tileStroke(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(disc);

    if (!m_cycleRing)
        return;
    const qreal q = disc.width() / 2 + 7;
    const QRectF ring(disc.center().x() - q, disc.center().y() - q, 2 * q, 2 * q);
    painter.setPen(QPen(Palette::track(), 2));
    painter.drawEllipse(ring);
    const QColor moon = Palette::moon();
    // Clockwise from the top through the cycle; Qt's angles run counter-clockwise.
    QPainterPath arc;
    arc.arcMoveTo(ring, 90);
    arc.arcTo(ring, 90, -360 * m_phase);
    painter.setPen(QPen(moon, 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(arc);
    painter.setPen(Qt::NoPen);
    painter.setBrush(moon);
    painter.drawEllipse(ringDot(size(), m_phase), 2.5, 2.5);
}

void MoonDiscView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The colours are looked up at each paint, so a repaint is enough to pick up new ones.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        QWidget::update();
}
