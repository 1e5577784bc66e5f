/*
 * Paints the parts of the timer tile: a progress ring, pill and round buttons, a confetti burst
 * and the dark starry card behind them. The animated parts store no moving state: their frame
 * timers just request repaints, and each paint derives positions from DeskAnimationClock, so
 * dropped frames do not change the speed. The ring is driven by public fields that its owner sets
 * before calling updateAnimations. The stars and the confetti come from a generator with fixed
 * seeds, which makes them the same on each repaint and each burst.
 */
#include "TimerViews.h"

#include "DeskPainting.h"
#include "look/AccessibleRole.h"
#include "look/AnimationVisibilityMonitor.h"
#include "look/Fonts.h"
#include "look/Symbols.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

using namespace TimerPalette;

QColor TimerPalette::withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

namespace {

constexpr double pi = std::numbers::pi;

// Angles in degrees, clockwise from the right on screen (y grows downwards).
QPointF onCircle(QPointF c, qreal radius, double degrees)
{
    const double a = degrees * pi / 180;
    return {c.x() + radius * std::cos(a), c.y() + radius * std::sin(a)};
}

void strokeArc(QPainter& painter, QPointF c, qreal radius, double fromDegrees, double toDegrees)
{
    const QRectF box(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
    // Qt counts angles anticlockwise in sixteenths of a degree.
    painter.drawArc(box, int(std::lround(-fromDegrees * 16)),
                    int(std::lround(-(toDegrees - fromDegrees) * 16)));
}

// Blends from a at 0 to b at 1. Keep t within that range, or the components may leave what
// fromRgbF accepts. The result is opaque whatever the alpha of the inputs.
QColor mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// The seeded sequence of the star fields and the confetti.
struct Lcg {
    quint64 state;
    quint64 next()
    {
        // Unsigned arithmetic wraps at 64 bits, which is well defined, so a seed gives the same
        // sequence everywhere. Adding or reordering draws shifts all later values.
        state = state * 1664525ULL + 1013904223ULL;
        return state;
    }
    // Yields steps of 0.0001 from 0 up to 0.9999, never 1.
    double unit() { return double(next() % 10000) / 10000.0; }
};

} // namespace

// ---- TimerRingView ----

TimerRingView::TimerRingView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    // About 30 repaints a second. The timer carries no progress of its own.
    m_frame.setInterval(33);
    connect(&m_frame, &QTimer::timeout, this, [this] { update(); });
    m_visibility = std::make_unique<AnimationVisibilityMonitor>(this, [this](bool visible) {
        m_visible = visible;
        updateAnimations();
    });
}

TimerRingView::~TimerRingView() = default;

// Call this after changing the public fields; it starts or stops the frame timer to match them and
// repaints in either case. Out of sight the timer stops even while running or ringing.
void TimerRingView::updateAnimations()
{
    if ((running || alarmActive) && m_visible) {
        // Starting an active QTimer would restart its interval, and the tile calls this on each of
        // its ticks while running.
        if (!m_frame.isActive())
            m_frame.start();
    } else {
        m_frame.stop();
    }
    update();
}

// Lowest and highest halo opacity, and the seconds from one to the other. Ringing pulses stronger
// and about three times as fast.
TimerRingView::Pulse TimerRingView::pulse() const
{
    if (alarmActive)
        return {0.35, 0.9, 0.75};
    return {0.25, 0.55, 2.2};
}

int TimerRingView::segmentCount(double progress)
{
    // Written as a negation so that a NaN progress also gives 0.
    if (!(progress > 0.001))
        return 0;
    const double p = std::min(progress, 1.0);
    int n = 0;
    // Counts the segments whose start lies at or before the progress, with the 150 as a cap. A
    // progress of 0.5 gives 76, because segment 75 starts exactly there; paintEvent drops it as
    // empty.
    while (n < 150 && double(n) / 150 <= p)
        ++n;
    return n;
}

QPointF TimerRingView::knobCentre(double progress, qreal side)
{
    const double p = std::clamp(progress, 0.0, 1.0);
    // Must match the radius used in paintEvent. On a side of 200 a progress of 0.25 puts the knob
    // at (187, 100), to the right of the centre.
    const qreal r = side / 2 - 13;
    return onCircle(QPointF(side / 2, side / 2), r, 360 * p - 90);
}

void TimerRingView::paintEvent(QPaintEvent*)
{
    const qreal d = std::min(width(), height());
    if (d <= 20)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Converted to QRectF first, since the integer QRect centre would be off by up to a pixel.
    const QPointF c = QRectF(rect()).center();
    const qreal r = d / 2 - 13;
    painter.setBrush(Qt::NoBrush);

    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.08f), 9));
    painter.drawEllipse(c, r, r);

    for (int i = 0; i < 60; ++i) {
        // A longer, brighter mark at each 30 degrees, twelve in all, with four short ones between.
        const bool major = i % 5 == 0;
        const double a = i * 6.0;
        painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, major ? 0.2f : 0.09f), major ? 1.2 : 0.8));
        painter.drawLine(onCircle(c, r + 9, a), onCircle(c, r + 9 + (major ? 4.5 : 2.4), a));
    }

    // The halo and sheen move with the clock while the ring is animated.
    const double t = DeskAnimationClock::now();
    if (haloShown()) {
        const Pulse p = pulse();
        // Goes smoothly from 0 to 1 and back, taking p.seconds each way. When the frame timer is
        // stopped the halo rests at its lowest opacity instead of freezing at a random one.
        const double phase = m_frame.isActive() ? 0.5 - 0.5 * std::cos(pi * t / p.seconds) : 0;
        const double opacity = p.from + (p.to - p.from) * phase;
        painter.setPen(QPen(withAlpha(accent, (alarmActive ? 0.55 : 0.22) * opacity), 10));
        painter.drawEllipse(c, r + 14, r + 14);
    }

    const int segments = segmentCount(progress);
    if (segments > 0) {
        const double p = std::min(progress, 1.0);
        const double end = 360 * p - 90;
        // A wide, faint arc under the segments forms the glow, so it has to be drawn first.
        QPen glow(withAlpha(accent, running ? 0.15 : 0.08), 16);
        glow.setCapStyle(Qt::FlatCap);
        painter.setPen(glow);
        strokeArc(painter, c, r, -90, end);
        for (int i = 0; i < segments; ++i) {
            const double s = double(i) / 150 * 360 - 90;
            // A segment spans 360 / 150 = 2.4 degrees; the extra 0.45 overlaps the next one and
            // hides seams between the flat ends. The min stops the last at the progress: at 0.5
            // the end is 90, and segment 74 runs from 87.6 to 90 instead of 90.45.
            const double e = std::min(s + 2.4 + 0.45, end);
            if (e <= s)
                continue;
            // Dividing by the progress stretches the gradient over the visible arc, from accent at
            // the top to accentSoft near the knob, however short the arc is. The ratio stays at or
            // below 1 because segmentCount admits no start beyond p.
            QPen pen(mix(accent, accentSoft, (double(i) / 150) / std::max(p, 0.001)), 9);
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            strokeArc(painter, c, r, s, e);
        }
        // Drawn after the segments so that the knob covers the end of the arc.
        const QPointF k = onCircle(c, r, end);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(accentSoft, 0.18));
        painter.drawEllipse(k, 15, 15);
        painter.setBrush(withAlpha(accent, 0.24));
        painter.drawEllipse(k, 9, 9);
        painter.setBrush(cream);
        painter.drawEllipse(k, 3.2, 3.2);
        painter.setBrush(Qt::NoBrush);
    }

    // A finished tile passes a progress of 0, so no segments are drawn and this full circle takes
    // their place.
    if (finished) {
        painter.setPen(QPen(withAlpha(accent, alarmActive ? 0.55 : 0.3), alarmActive ? 7 : 5));
        painter.drawEllipse(c, r, r);
        painter.setPen(QPen(withAlpha(accent, 0.2), 1));
        painter.drawEllipse(c, r + 8, r + 8);
    }

    if (sheenShown()) {
        // One turn in 4.2 seconds; at rest the sheen stays at the top. Its length of 0.66 radians
        // is about 38 degrees.
        const double spin = m_frame.isActive() ? std::fmod(t / 4.2, 1.0) * 360 : 0;
        QPen sheen(QColor::fromRgbF(1, 1, 1, 0.2f), 3.4);
        sheen.setCapStyle(Qt::RoundCap);
        painter.setPen(sheen);
        strokeArc(painter, c, r, -90 + spin, -90 + spin + 0.66 * 180 / pi);
    }

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.025f));
    painter.drawEllipse(c, r - 8, r - 8);
}

// ---- TimerPresetPill ----

TimerPresetPill::TimerPresetPill(int minutes, QWidget* parent)
    : HoverButton(parent), m_minutes(minutes)
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Set timer to %1 minutes").arg(minutes));
}

// Shared by textWidth and paintEvent, so the width the layout reserves matches what is drawn,
// letter spacing included.
QFont TimerPresetPill::font()
{
    QFont f = Fonts::font(FontDesign::plain, 12, QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
    return f;
}

qreal TimerPresetPill::textWidth() const
{
    return std::ceil(QFontMetricsF(font()).horizontalAdvance(text()));
}

void TimerPresetPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so that the 1 pixel outline lies inside the widget and is not cut at
    // its edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(r, r.height() / 2, r.height() / 2);
    // Selection takes precedence over hover, so a selected pill does not change under the pointer.
    if (selected) {
        painter.fillPath(path, withAlpha(accent, 0.22));
        painter.setPen(QPen(withAlpha(accent, 0.62), 1));
    } else {
        const bool hover = isHovering() && isEnabled();
        painter.fillPath(path, QColor::fromRgbF(1, 1, 1, hover ? 0.12f : 0.055f));
        painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.1f), 1));
    }
    painter.drawPath(path);
    painter.setFont(font());
    painter.setPen(selected ? cream : QColor::fromRgbF(1, 1, 1, isEnabled() ? 0.76f : 0.3f));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

// ---- TimerRoundButton ----

TimerRoundButton::TimerRoundButton(const QString& symbol, qreal side, bool primary,
                                   const QString& accessibilityLabel, QWidget* parent)
    : HoverButton(parent), m_symbol(symbol), m_side(side), m_primary(primary)
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(accessibilityLabel);
}

// An empty label keeps the accessible name already set, which allows swapping just the symbol.
void TimerRoundButton::setSymbol(const QString& symbol, const QString& accessibilityLabel)
{
    m_symbol = symbol;
    if (!accessibilityLabel.isEmpty())
        setAccessibleName(accessibilityLabel);
    update();
}

void TimerRoundButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool hover = isHovering() && isEnabled();
    // Applies to everything painted below, symbol included, which is how a disabled button is
    // dimmed.
    painter.setOpacity(isEnabled() ? 1 : 0.35);
    if (m_primary) {
        QLinearGradient gradient(r.bottomLeft(), r.topRight());
        gradient.setColorAt(0, accent);
        gradient.setColorAt(1, accentSoft);
        painter.setBrush(gradient);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(r);
        if (hover) {
            painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.1f));
            painter.drawEllipse(r);
        }
        // The primary disc is already filled, so the brush is cleared and the shared drawEllipse
        // below adds just its outline. For other buttons that same call paints fill and outline
        // together.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(withAlpha(accent, 0.42), 1));
    } else {
        painter.setBrush(QColor::fromRgbF(1, 1, 1, hover ? 0.12f : 0.07f));
        painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.14f), 1));
    }
    painter.drawEllipse(r);
    const qreal s = m_primary ? 18 : 12;
    Symbols::paint(painter, QRectF((width() - s) / 2, (height() - s) / 2, s, s), m_symbol, s,
                   QFont::DemiBold, m_primary ? ink : cream);
}

// ---- TimerCelebrationView ----

TimerCelebrationView::TimerCelebrationView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The view lies over the whole tile content, so without this it would swallow clicks meant for
    // the buttons during a burst.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    m_frame.setInterval(16);
    connect(&m_frame, &QTimer::timeout, this, [this] { advance(); });
    m_visibility = std::make_unique<AnimationVisibilityMonitor>(this, [this](bool visible) {
        // Off screen nothing more is born; what flies lands within the hide time.
        if (!visible)
            m_emitUntil = std::min(m_emitUntil, DeskAnimationClock::now());
    });
}

TimerCelebrationView::~TimerCelebrationView() = default;

// Works out all dots in advance, with birth time, life, velocity and size; painting then needs
// just the age of each. Calling it during a burst discards the old dots and starts over.
void TimerCelebrationView::start(QPointF at)
{
    m_origin = at;
    m_started = DeskAnimationClock::now();
    m_emitUntil = m_started + emitSeconds;
    m_particles.clear();
    Lcg random{0x6a09e667f3bcc908ULL};
    // Three colours, 180 dots a second each, for the emission time.
    const int perColour = int(std::lround(180 * emitSeconds));
    for (int colour = 0; colour < 3; ++colour) {
        for (int i = 0; i < perColour; ++i) {
            const double born = emitSeconds * random.unit();
            // Together the draws give a life of 0.9 to 1.6 seconds, a speed of 55 to 245 points a
            // second in any direction and a scale of 0.16 to 0.76.
            const double life = 1.25 + 0.35 * (random.unit() * 2 - 1);
            const double speed = 150 + 95 * (random.unit() * 2 - 1);
            const double angle = 2 * pi * random.unit();
            const double scale = std::max(0.05, 0.46 + 0.3 * (random.unit() * 2 - 1));
            m_particles.push_back(
                {born, life, speed * std::cos(angle), speed * std::sin(angle), scale, colour});
        }
    }
    show();
    raise();
    m_frame.start();
    update();
}

// Ends the burst by time rather than by looking for living dots, so hideSeconds has to cover the
// emission plus the longest life.
void TimerCelebrationView::advance()
{
    if (DeskAnimationClock::now() - m_started >= hideSeconds) {
        m_frame.stop();
        hide();
        return;
    }
    update();
}

void TimerCelebrationView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QColor colours[] = {accent, cream, QColor::fromRgbF(0.55f, 0.92f, 0.72f)};
    const double now = DeskAnimationClock::now() - m_started;
    const double cutoff = m_emitUntil - m_started;
    for (const Particle& p : m_particles) {
        const double age = now - p.born;
        // Skips dots not yet born, already gone, or due after the emission was cut short. Those
        // born before the cut fly on to the end of their life.
        if (age < 0 || age > p.life || p.born > cutoff)
            continue;
        // Fades steadily: 0.45 after one second and 0.12 at the longest life of 1.6, so a dot
        // disappears while still faintly visible.
        const double alpha = std::max(0.0, 1 - 0.55 * age);
        // Straight flight plus a fall that grows with the square of the age. A dot launched at 100
        // points a second upwards is 57.5 points above the origin after one second.
        const QPointF at(m_origin.x() + p.vx * age, m_origin.y() + p.vy * age + 42.5 * age * age);
        QColor c = colours[p.colour];
        c.setAlphaF(float(alpha));
        painter.setBrush(c);
        painter.drawEllipse(at, 4 * p.scale, 4 * p.scale);
    }
}

// ---- TimerBackdrop ----

std::vector<TimerBackdrop::Star> TimerBackdrop::stars(const QSizeF& size)
{
    std::vector<Star> out;
    Lcg s{0x9e3779b97f4a7c15ULL};
    for (int i = 0; i < 52; ++i) {
        const double fx = double(s.next() % 10000) / 10000;
        const qreal x = (size.width() - 36) * fx + 18;
        // One draw decides height, size and brightness. A remainder of 5021 in a height of 228
        // would give y = 200 * 0.5021 + 14, about 114.4.
        const quint64 second = s.next();
        const double fy = double(second % 10000) / 10000;
        const qreal y = (size.height() - 28) * fy + 14;
        const qreal dot = second % 7 == 0 ? 1.2 : 0.7;
        // Ranges from 0.04 to 0.144 in 14 steps.
        const qreal alpha = 0.04 + 0.8 * double(second % 14) / 100;
        out.push_back({QPointF(x, y), dot, alpha});
    }
    return out;
}

void TimerBackdrop::paint(QPainter& painter, const QRectF& rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // From here on coordinates start at the card's corner; the outer save and restore give the
    // caller its painter back unchanged.
    painter.translate(rect.topLeft());
    const qreal w = rect.width();
    const qreal h = rect.height();
    const QRectF r = QRectF(0, 0, w, h).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath card;
    card.addRoundedRect(r, 14, 14);
    QLinearGradient body(r.topLeft(), r.bottomLeft());
    body.setColorAt(0, QColor::fromRgbF(0.075f, 0.06f, 0.1f));
    body.setColorAt(1, QColor::fromRgbF(0.035f, 0.03f, 0.055f));
    painter.fillPath(card, body);

    painter.save();
    // The glow's oval reaches past the card on the left and top, so it is clipped to the rounded
    // shape. The inner restore lifts the clip again for the parts that follow.
    painter.setClipPath(card);
    const QRectF oval(-0.1 * w, -0.35 * h, 0.8 * w, 1.25 * h);
    QRadialGradient glow(oval.center(), std::max(oval.width(), oval.height()) / 2);
    glow.setColorAt(0, withAlpha(accent, 0.16));
    glow.setColorAt(0.5, withAlpha(accent, 0.03));
    glow.setColorAt(1, Qt::transparent);
    QPainterPath ovalPath;
    ovalPath.addEllipse(oval);
    painter.fillPath(ovalPath, glow);
    painter.restore();

    QLinearGradient line(QPointF(14, 0), QPointF(w - 14, 0));
    line.setColorAt(0, withAlpha(accent, 0.55));
    line.setColorAt(1, withAlpha(accent, 0.03));
    // The max keeps the width from going negative on a card narrower than 28 points.
    painter.fillRect(QRectF(14, 1, std::max(0.0, w - 28), 1), line);

    painter.setPen(Qt::NoPen);
    for (const Star& star : stars(QSizeF(w, h))) {
        painter.setBrush(QColor::fromRgbF(1, 1, 1, float(star.alpha)));
        painter.drawEllipse(QRectF(star.origin, QSizeF(star.size, star.size)));
    }
    // Without clearing the brush, drawing the outline would fill the card with the last star's
    // colour.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.09f), 1));
    painter.drawPath(card);
    painter.restore();
}
