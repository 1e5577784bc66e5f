/*
 * Paints the ball, its backdrop and the violet button, turns mouse and key input into onClick
 * calls, and plays the reveal chime. The ball's animations keep start times rather than frame
 * counts: a tick reads FunClock, works out how far the shake or pulse has come, and requests a
 * repaint that draws from that state. A shake ends by running its completion, and reveal() sets
 * the tint and starts the pulse, so a caller can chain the two there. Hiding the ball stops its
 * timers, and m_isShaking and m_glowBoost tell showEvent which to start again.
 */
#include "MagicEightBallViews.h"

#include "FunViews.h"

#include "look/Fonts.h"
#include "look/SoundEffects.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

using namespace FunPaint;

namespace MagicEightBallPalette {
QColor cream()
{
    return rgb(0.97, 0.96, 1.0);
}
QColor lavender()
{
    return rgb(0.76, 0.72, 1.0);
}
QColor violet()
{
    return rgb(0.56, 0.47, 1.0);
}
} // namespace MagicEightBallPalette

namespace P = MagicEightBallPalette;

namespace {

constexpr double pi = std::numbers::pi;

// Position as a fraction of the panel's width and height, diameter in logical pixels. The point is
// the top left corner of the dot's box, not its centre: on a 200 by 100 panel the first entry is
// drawn at (142, 17), 1.8 wide.
struct Speck {
    qreal x, y, diameter, alpha;
};

constexpr std::array<Speck, 15> specks{{
    {0.71, 0.17, 1.8, 0.46},
    {0.82, 0.29, 1.1, 0.34},
    {0.91, 0.14, 1.4, 0.40},
    {0.64, 0.44, 1.0, 0.28},
    {0.88, 0.52, 1.5, 0.36},
    {0.76, 0.71, 1.2, 0.30},
    {0.93, 0.78, 1.7, 0.42},
    {0.58, 0.16, 1.2, 0.30},
    {0.54, 0.77, 1.3, 0.28},
    {0.68, 0.88, 1.6, 0.34},
    {0.85, 0.90, 1.0, 0.24},
    {0.48, 0.34, 1.0, 0.24},
    {0.33, 0.14, 1.4, 0.30},
    {0.17, 0.82, 1.2, 0.26},
    {0.39, 0.91, 1.5, 0.30},
}};

// Shared by setSchedulerForTesting() and playReveal(). It is returned by reference so the setter
// can replace it, and it starts empty, which selects the QTimer branch.
MagicEightBallSound::Scheduler& scheduler()
{
    static MagicEightBallSound::Scheduler s;
    return s;
}

// The box starts at (x, y) and grows towards larger values. In the ball's flipped coordinates that
// corner is the lower left one, so a disc of radius W around the origin is oval(-W, -W, 2 * W, 2 *
// W).
QPainterPath oval(qreal x, qreal y, qreal w, qreal h)
{
    QPainterPath path;
    path.addEllipse(QRectF(x, y, w, h));
    return path;
}

} // namespace

// ---------------------------------------------------------------- backdrop

MagicEightBallBackdrop::MagicEightBallBackdrop(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MagicEightBallBackdrop::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = width(), h = height();
    QPainterPath panel;
    // The half pixel inset keeps the 1 px outline, which is centred on this path, inside the
    // widget.
    panel.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    fillLinear(painter, panel, {rgb(0.085, 0.06, 0.19), rgb(0.03, 0.025, 0.085)}, -75);
    fillLinear(painter, oval(0.02 * w, 0.12 * h, 0.58 * w, 0.92 * h),
               {alpha(P::violet(), 0.26), alpha(P::violet(), 0.04), Qt::transparent}, -12);
    for (const Speck& s : specks)
        painter.fillPath(oval(s.x * w, s.y * h, s.diameter, s.diameter), alpha(Qt::white, s.alpha));
    painter.setPen(QPen(alpha(Qt::white, 0.1), 1));
    painter.drawPath(panel);
}

// ---------------------------------------------------------------- ball

MagicEightBallView::MagicEightBallView(QWidget* parent) : QWidget(parent), m_auraTint(P::violet())
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringLiteral("Shake the Magic 8-Ball"));
    // Integer division makes this 16 ms. The rounding does not change an animation's length,
    // because ticks measure time with FunClock.
    m_shakeTimer.setInterval(1000 / 60);
    m_pulseTimer.setInterval(1000 / 60);
    connect(&m_shakeTimer, &QTimer::timeout, this, &MagicEightBallView::shakeTick);
    connect(&m_pulseTimer, &QTimer::timeout, this, &MagicEightBallView::pulseTick);
}

// A call during a running shake is dropped together with its completion. While the ball is hidden
// the shake still counts as running, but its timer waits for showEvent.
void MagicEightBallView::shake(std::function<void()> completion)
{
    if (m_isShaking)
        return;
    // Must stop before the boost is cleared: a late pulse tick would recompute m_glowBoost from
    // the old m_pulseStart and bring the last answer's glow back into this shake.
    m_pulseTimer.stop();
    m_isShaking = true;
    m_shakeStart = FunClock::now();
    m_shakeElapsed = 0;
    m_shakeCompletion = std::move(completion);
    m_glowBoost = 0;
    m_auraTint = P::violet();
    if (isVisible())
        m_shakeTimer.start();
    update();
}

void MagicEightBallView::reveal(const QColor& tint)
{
    m_auraTint = tint;
    m_glowBoost = 1;
    m_pulseStart = FunClock::now();
    if (isVisible())
        m_pulseTimer.start();
    update();
}

// The shake goes first. If its completion calls reveal(), the boost is already 1 at the second
// test and the new pulse is stepped in the same call.
void MagicEightBallView::tick()
{
    if (m_isShaking)
        shakeTick();
    if (m_glowBoost > 0)
        pulseTick();
}

void MagicEightBallView::shakeTick()
{
    if (!m_isShaking)
        return;
    m_shakeElapsed = FunClock::now() - m_shakeStart;
    // Runs before the end test, so the last report is at or just past 3.2 s and comes ahead of the
    // completion.
    if (onShakeTick)
        onShakeTick(m_shakeElapsed);
    if (m_shakeElapsed >= shakeDuration) {
        m_shakeTimer.stop();
        m_isShaking = false;
        // The callback is moved out and the member cleared before the call, with m_isShaking
        // already false. The completion may therefore start another shake, and nothing after the
        // call overwrites the one it stored.
        std::function<void()> completion = std::move(m_shakeCompletion);
        m_shakeCompletion = nullptr;
        update();
        if (completion)
            completion();
        return;
    }
    update();
}

void MagicEightBallView::pulseTick()
{
    // The boost falls linearly: 0.15 s after the reveal progress is 0.25 and the boost 0.75. The
    // cap keeps a late tick from making it negative.
    const double progress = std::min((FunClock::now() - m_pulseStart) / pulseDuration, 1.0);
    m_glowBoost = 1 - progress;
    if (progress >= 1) {
        m_pulseTimer.stop();
        m_glowBoost = 0;
    }
    update();
}

void MagicEightBallView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Goes by state, not by whether a timer ran before, so it also covers a shake begun while
    // hidden. If the 3.2 s passed out of sight, the first tick ends the shake.
    if (m_isShaking)
        m_shakeTimer.start();
    if (m_glowBoost > 0)
        m_pulseTimer.start();
}

void MagicEightBallView::hideEvent(QHideEvent* event)
{
    // Out of sight nothing ticks; the animations catch up with the clock when shown again.
    m_shakeTimer.stop();
    m_pulseTimer.stop();
    QWidget::hideEvent(event);
}

// The envelope e rises over the first 8 % of the shake (0.256 s), holds at 1 and falls to 0 over
// the last 12 %, so the ball starts and ends in its rest pose. Halfway, at 1.6 s, e is 1 and the
// rotation 0.38 * sin(7.5 pi) = -0.38 radians, with dy 8 and scale 0.955.
MagicEightBallView::Motion MagicEightBallView::motion(double elapsed)
{
    Motion m;
    double t = elapsed / shakeDuration;
    double e = 0;
    if (t >= 1) {
        t = 1;
    } else {
        const double f = t > 0.88 ? std::max((1 - t) / 0.12, 0.0) : 1.0;
        e = std::min(t / 0.08, 1.0) * f;
    }
    const double p = pi * t;
    // The unequal sine factors keep the movements out of step. The absolute value in dy makes the
    // ball hop above its rest height and not sink below it.
    m.rotation = 0.38 * e * std::sin(15 * p);
    m.dx = 12 * e * std::sin(17 * p + 0.5);
    m.dy = 8 * e * std::abs(std::sin(13 * p));
    m.scale = 1 + 0.045 * e * std::sin(11 * p);
    m.stars = std::min(1.1 * e, 1.0);
    return m;
}

double MagicEightBallView::glowAlpha() const
{
    // At rest this is 0.22, in mid-shake without a boost 0.54, and at the start of a pulse 0.77. A
    // reveal during a shake could reach 1.09, hence the cap.
    double g = 0.22 + 0.55 * m_glowBoost;
    if (m_isShaking)
        g += 0.22 * motion(m_shakeElapsed).stars + 0.1;
    return std::min(g, 1.0);
}

void MagicEightBallView::paintEvent(QPaintEvent*)
{
    const double side = std::min(width(), height());
    if (side <= 20)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The ball is drawn with y growing upward, around its centre.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.scale(1, -1);
    const double R = 0.42 * side;

    // The ground shadow and the aura are drawn before the shake transform, so they stay put while
    // the ball moves. With y upward, negative values put the shadow under the ball.
    painter.fillPath(oval(-0.72 * R, -1.08 * R, 1.44 * R, 0.28 * R), alpha(Qt::black, 0.34));
    const Motion m = m_isShaking ? motion(m_shakeElapsed) : Motion{};
    const double g = glowAlpha();
    // The aura fades out inside the view, so its bounds never show as an edge.
    const double A = std::min(1.48 * R, side / 2);
    fillRadial(painter, oval(-A, -A, 2 * A, 2 * A),
               {alpha(m_auraTint, g), alpha(m_auraTint, 0.26 * g), Qt::transparent}, {0, 0});

    painter.save();
    // Moving before turning and scaling keeps the ball spinning about its own centre and leaves
    // the offset in logical pixels, whatever the ball's size.
    painter.translate(m.dx, m.dy);
    painter.rotate(m.rotation * 180 / pi);
    painter.scale(m.scale, m.scale);
    drawBall(painter, R);
    if (m_isShaking)
        drawSparkles(painter, R, m.stars);
    painter.restore();
}

void MagicEightBallView::drawBall(QPainter& painter, double R) const
{
    const QPainterPath body = oval(-R, -R, 2 * R, 2 * R);
    fillRadial(painter, body,
               {rgb(0.3, 0.3, 0.38), rgb(0.08, 0.08, 0.125), rgb(0.015, 0.015, 0.03)},
               {-0.38, 0.42});
    painter.setPen(QPen(alpha(Qt::white, 0.15), 1.5));
    painter.setBrush(Qt::NoBrush);
    // The inset is half the pen's width, so the rim stays inside the disc.
    painter.drawEllipse(QPointF(0, 0), R - 0.75, R - 0.75);

    painter.save();
    // The glow's oval reaches 1.15 R to the right and has to be cut at the ball's edge. The
    // restore below lifts the clip again.
    painter.setClipPath(body);
    fillRadial(painter, oval(0.1 * R, -1.02 * R, 1.05 * R, 0.65 * R),
               {alpha(P::violet(), 0.2), Qt::transparent}, {0, 0});
    painter.restore();

    const double W = 0.45 * R;
    const QPainterPath window = oval(-W, -W, 2 * W, 2 * W);
    // A soft shadow under the window, drawn as a slightly larger dark disc.
    painter.fillPath(oval(-W * 1.06, -W * 1.06 - 0.035 * R, 2.12 * W, 2.12 * W),
                     alpha(Qt::black, 0.35));
    fillRadial(painter, window, {QColor::fromRgbF(1, 1, 1), QColor::fromRgbF(0.84f, 0.84f, 0.84f)},
               {-0.28, 0.32});
    painter.setPen(QPen(alpha(Qt::white, 0.55), 1));
    painter.drawPath(window);

    painter.save();
    painter.scale(1, -1); // text upright again
    QFont font = Fonts::font(FontDesign::rounded, 1.55 * W, QFont::Black);
    painter.setFont(font);
    painter.setPen(rgb(0.045, 0.045, 0.075));
    painter.drawText(QRectF(-W, -W + 0.5, 2 * W, 2 * W), Qt::AlignCenter, QStringLiteral("8"));
    painter.restore();

    painter.save();
    painter.setClipPath(body);
    fillRadial(painter, oval(-0.78 * R, 0.22 * R, 0.74 * R, 0.44 * R),
               {alpha(Qt::white, 0.3), Qt::transparent}, {0, 0});
    painter.restore();
}

void MagicEightBallView::drawSparkles(QPainter& painter, double R, double amount) const
{
    // Twinkle is at most 1, so below this the stars would have an alpha of 0.02 or less.
    if (amount <= 0.02)
        return;
    const double T = m_shakeElapsed;
    for (int i = 0; i < 6; ++i) {
        // Six stars, 60 degrees apart, circle at 2.6 radians a second. The terms in i shift their
        // phases, so they do not swell and fade together.
        const double angle = i * pi / 3 + 2.6 * T;
        const double orbit = R * (1.16 + 0.1 * std::sin(1.7 * i + 5.5 * T));
        const double twinkle = 0.35 + 0.65 * std::abs(std::sin(1.3 * i + 7 * T));
        const double radius = R * (0.075 + 0.045 * twinkle);
        const QColor color =
            alpha(i % 2 == 0 ? P::lavender() : QColor(Qt::white), twinkle * amount);
        painter.fillPath(
            star(QPointF(orbit * std::cos(angle), orbit * std::sin(angle)), radius, 0.28), color);
    }
}

void MagicEightBallView::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press keeps it from passing to the parent and makes the release arrive here,
    // where a click is decided.
    event->accept();
}

void MagicEightBallView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        onClick)
        onClick();
    event->accept();
}

void MagicEightBallView::keyPressEvent(QKeyEvent* event)
{
    // Without a handler the key goes on to the base class, which leaves it to the parent.
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return) && onClick) {
        onClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------- button

MagicEightBallButton::MagicEightBallButton(const QString& title, QWidget* parent)
    : QWidget(parent), m_title(title)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(title);
}

void MagicEightBallButton::setTitle(const QString& title)
{
    m_title = title;
    setAccessibleName(title);
    update();
}

// This flag is separate from QWidget's own enabled state, so events still arrive and the handlers
// test it. Dropping the press means that disabling in mid-click cancels that click.
void MagicEightBallButton::setEnabledButton(bool enabled)
{
    m_enabled = enabled;
    if (!enabled)
        m_pressed = false;
    update();
}

void MagicEightBallButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity());
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
    if (m_enabled) {
        // A glow around the capsule stands in for a blurred shadow.
        const qreal spread = m_hovering ? 5 : 3;
        QPainterPath halo;
        halo.addRoundedRect(r.adjusted(-spread, -spread, spread, spread), r.height() / 2 + spread,
                            r.height() / 2 + spread);
        painter.fillPath(halo, alpha(P::violet(), m_hovering ? 0.22 : 0.12));
    }
    QColor first, second;
    // Disabled wins over pressed, and pressed over hovering.
    if (!m_enabled) {
        first = rgb(0.30, 0.27, 0.48);
        second = rgb(0.20, 0.18, 0.34);
    } else if (m_pressed) {
        first = rgb(0.42, 0.34, 0.86);
        second = rgb(0.29, 0.23, 0.64);
    } else if (m_hovering) {
        first = rgb(0.66, 0.57, 1.0);
        second = rgb(0.42, 0.33, 0.86);
    } else {
        first = rgb(0.55, 0.46, 0.97);
        second = rgb(0.34, 0.26, 0.73);
    }
    fillLinear(painter, capsule, {first, second}, -90);
    painter.setPen(QPen(alpha(Qt::white, 0.24), 1));
    painter.drawPath(capsule);
    painter.setFont(withKern(fixedFont(10.5, QFont::Bold), 1.0));
    painter.setPen(alpha(Qt::white, m_enabled ? 0.97 : 0.72));
    painter.drawText(QRectF(rect()).translated(0, -0.5), Qt::AlignCenter, m_title);
}

void MagicEightBallButton::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QWidget::enterEvent(event);
}

void MagicEightBallButton::leaveEvent(QEvent* event)
{
    m_hovering = false;
    m_pressed = false;
    update();
    QWidget::leaveEvent(event);
}

void MagicEightBallButton::mousePressEvent(QMouseEvent* event)
{
    if (m_enabled && event->button() == Qt::LeftButton) {
        m_pressed = true;
        update();
    }
    event->accept();
}

void MagicEightBallButton::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (!m_pressed)
        return;
    // Cleared before onClick, so the handler meets a settled button and may disable or retitle it.
    m_pressed = false;
    update();
    if (m_enabled && rect().contains(event->position().toPoint()) && onClick)
        onClick();
}

void MagicEightBallButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return) {
        // A disabled button still consumes the key instead of passing it to its parent.
        if (m_enabled && onClick)
            onClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------- sound

void MagicEightBallSound::setSchedulerForTesting(Scheduler s)
{
    scheduler() = std::move(s);
}

void MagicEightBallSound::playReveal()
{
    if (!SoundEffects::play(QStringLiteral("Glass"), 0.58))
        QApplication::beep();
    // Follows whether "Glass" or the beep was heard. It captures nothing, so it can run after this
    // function has returned; qApp as the timer's context drops it if the application object is
    // gone.
    auto second = [] { SoundEffects::play(QStringLiteral("Tink"), 0.44); };
    if (scheduler())
        scheduler()(140, second);
    else
        QTimer::singleShot(140, qApp, second);
}
