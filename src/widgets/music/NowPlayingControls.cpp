/*
 * Hand-painted parts of a music player: a turning record with its sleeve, round buttons, a volume
 * fader, a scrubber, equalizer bars and a background wash. Animated parts keep a start time from
 * NowPlayingClock and work out their state from the elapsed time while painting; their timers only
 * ask for repaints and run only while playing and allowed. Both sliders share DragControl, which
 * turns press, move and release into values through valueAt, shows them with takeValue, and
 * reports each step to onPreview and the last to onCommit.
 */
#include "NowPlayingControls.h"

#include "look/AccessibleRole.h"
#include "look/Palette.h"
#include "look/Symbols.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Holds the replacement clock. An empty function means that the real timer is used.
std::function<qint64()>& testClock()
{
    static std::function<qint64()> clock;
    return clock;
}

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

QColor srgb(double r, double g, double b)
{
    return QColor::fromRgbF(float(r), float(g), float(b));
}

// The image drawn to fill the rectangle, cut to it, keeping its proportions.
void drawAspectFill(QPainter& painter, const QImage& image, const QRectF& rect)
{
    // Without this, an empty image would give no proportions to scale by.
    if (image.isNull() || rect.isEmpty())
        return;
    // A 200 by 100 image in a 50 by 50 rectangle becomes 100 by 50, so 25 hang over on the left
    // and on the right. Nothing is clipped here: callers set the clip path first.
    const QSizeF size = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2,
                        size.width(), size.height());
    painter.drawImage(target, image);
}

} // namespace

// Milliseconds since the first call that used the real timer. Only the difference between two
// readings has a meaning.
qint64 NowPlayingClock::now()
{
    if (const auto& clock = testClock())
        return clock();
    // Started once, on first use. An elapsed timer is used rather than the time of day, so setting
    // the system clock does not make the animations jump.
    static QElapsedTimer monotonic = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return monotonic.elapsed();
}

// Passing an empty function brings back the real timer.
void NowPlayingClock::setForTesting(std::function<qint64()> clock)
{
    testClock() = std::move(clock);
}

// ---- RecordSleeveView ----

RecordSleeveView::RecordSleeveView(const std::optional<QImage>& image, TintColor tint,
                                   QWidget* parent)
    : QWidget(parent), m_cover(image.value_or(QImage())), m_tint(tint)
{
    setAccessibleName(QStringLiteral("Album artwork"));
    setAccessibleRole(this, QAccessible::Graphic);
    m_timer.setInterval(NowPlayingClock::frameMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, [this] { update(); });
}

// Lays out the disc against the right edge and the sleeve against the left, both sized from the
// height. At 200 by 130 the disc spans x 70 to 200 and the sleeve is 119 wide (0.92 * 130 = 119.6,
// rounded down), so the disc shows from 119 on. The hole would be 2.34 wide and is raised to its
// minimum of 2.5.
RecordSleeveView::Geometry RecordSleeveView::parts(qreal width, qreal height)
{
    Geometry g;
    const qreal h = std::max<qreal>(height, 0);
    g.disc = QRectF(width - h, 0, h, h);
    const qreal labelSide = 0.34 * h;
    g.label = QRectF(g.disc.center().x() - labelSide / 2, g.disc.center().y() - labelSide / 2,
                     labelSide, labelSide);
    const qreal hole = std::max(0.018 * h, 2.5);
    g.hole = QRectF(g.disc.center().x() - hole / 2, g.disc.center().y() - hole / 2, hole, hole);
    const qreal side = std::floor(0.92 * h);
    g.sleeve = QRectF(0, (h - side) / 2, side, side);
    g.grooveStep = std::max(0.035 * h, 4.0);
    return g;
}

// The base angle plus, while the timer runs, one turn for every 24 seconds since m_startedAt. A
// stopped record stays at its base angle.
double RecordSleeveView::rotationDegrees() const
{
    double degrees = m_baseDegrees;
    if (m_timer.isActive())
        degrees += double(NowPlayingClock::now() - m_startedAt) * 360.0 / 24000.0;
    // fmod keeps the sign, so a base of -30 comes out as -30 and is turned into 330.
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0 ? degrees + 360.0 : degrees;
}

// Sets the angle from the playback position and starts or stops the turning. Set playbackPosition
// and playing before the call, since both are read here.
void RecordSleeveView::updateRotation()
{
    const double position = std::isfinite(playbackPosition) ? playbackPosition : 0;
    // 15 degrees a second is the same speed as one turn in 24 seconds. Position 83 gives 1245
    // degrees, which is 165 after three full turns. The clamp keeps a huge finite position from
    // overflowing to infinity, for which fmod has no result.
    m_baseDegrees = std::fmod(std::clamp(position, -1e9, 1e9) * 15.0, 360.0);
    // The base already covers the time up to now, so the elapsed part must restart at zero or it
    // would be counted twice.
    m_startedAt = NowPlayingClock::now();
    syncTimer();
    update();
}

void RecordSleeveView::setAnimationAllowed(bool allowed)
{
    if (allowed == m_allowed)
        return;
    // The angle reached so far is kept while the record waits off screen.
    m_baseDegrees = rotationDegrees();
    // The angle has to be read before syncTimer, because rotationDegrees adds the elapsed time
    // only while the timer is active. The new start time keeps the hidden period out of the angle
    // when the record turns again.
    m_startedAt = NowPlayingClock::now();
    m_allowed = allowed;
    syncTimer();
}

// Starting a running timer only restarts its interval. The angle comes from the clock, not from
// the number of ticks, so no movement is lost.
void RecordSleeveView::syncTimer()
{
    if (playing && m_allowed)
        m_timer.start();
    else
        m_timer.stop();
}

// Paints from back to front: disc, grooves, turned label, hole, and last the sleeve, which covers
// the left part of the disc.
void RecordSleeveView::paintEvent(QPaintEvent*)
{
    const qreal h = height();
    if (h <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const bool dark = Palette::isDark();
    const QColor tint = m_tint.resolve(dark);
    const Geometry g = parts(width(), h);

    painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.32f), 1));
    painter.setBrush(srgb(0.075, 0.06, 0.09));
    painter.drawEllipse(g.disc.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.055f), 0.8));
    // At most a few dozen grooves whatever the height.
    int grooves = 0;
    // Grooves run from near the rim to about the edge of the label, whose radius is 0.17 of the
    // height. At height 130 the step is 4.55 and the insets go from 5 to 41.4, which makes nine
    // grooves.
    for (qreal inset = 5; inset <= 0.34 * h && grooves < 64; inset += g.grooveStep, ++grooves)
        painter.drawEllipse(g.disc.adjusted(inset, inset, -inset, -inset));

    // The label turns with the record.
    painter.save();
    // Moving to the centre, rotating and moving back turns the label about its own middle instead
    // of the widget's corner.
    painter.translate(g.label.center());
    painter.rotate(rotationDegrees());
    painter.translate(-g.label.center());
    QPainterPath circle;
    circle.addEllipse(g.label);
    painter.setClipPath(circle);
    if (m_cover.isNull())
        painter.fillRect(g.label, withAlpha(tint, 0.9));
    else
        drawAspectFill(painter, m_cover, g.label);
    // Drops both the rotation and the round clip, which would otherwise affect the hole and the
    // sleeve.
    painter.restore();

    painter.setPen(Qt::NoPen);
    painter.setBrush(srgb(0.05, 0.04, 0.06));
    painter.drawEllipse(g.hole);

    QPainterPath sleeve;
    sleeve.addRoundedRect(g.sleeve, 13, 13);
    painter.save();
    painter.setClipPath(sleeve);
    if (m_cover.isNull())
        painter.fillRect(g.sleeve, withAlpha(tint, 0.24));
    else
        drawAspectFill(painter, m_cover, g.sleeve);
    painter.restore();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.28f), 1));
    // The outline is inset by half its width and its radius reduced from 13 to 12.5, so that it
    // runs just inside the clipped edge of the cover.
    painter.drawRoundedRect(g.sleeve.adjusted(0.5, 0.5, -0.5, -0.5), 12.5, 12.5);
}

// ---- PlayPauseButton ----

PlayPauseButton::PlayPauseButton(TintColor accent, QWidget* parent)
    : HoverButton(parent), m_accent(accent)
{
    setAccessibleName(QStringLiteral("Pause"));
    setCursor(Qt::PointingHandCursor);
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

// A value that is not finite becomes 0. The range is handled when painting: above 1 the ring is
// full, and at 0 or below no arc is drawn.
void PlayPauseButton::setProgress(double progress)
{
    m_progress = std::isfinite(progress) ? progress : 0;
    update();
}

void PlayPauseButton::setPlaying(bool playing)
{
    m_playing = playing;
    update();
}

void PlayPauseButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = m_accent.resolve(Palette::isDark());
    const QRectF bounds = rect();
    // The pen is 2.2 wide and reaches 1.1 outwards, so an inset of 1.5 keeps the ring from being
    // cut at the widget's edge.
    const QRectF ring = bounds.adjusted(1.5, 1.5, -1.5, -1.5);
    painter.setPen(QPen(withAlpha(accent, 0.18), 2.2));
    painter.drawEllipse(ring);
    if (m_progress > 0) {
        // Clockwise from the top.
        painter.setPen(QPen(accent, 2.2, Qt::SolidLine, Qt::FlatCap));
        const double sweep = 360.0 * std::min(m_progress, 1.0);
        // QPainter counts angles in sixteenths of a degree, with positive ones counter-clockwise,
        // hence the minus sign. A progress of 0.25 sweeps 90 degrees and is passed as -1440.
        painter.drawArc(ring, 90 * 16, -int(std::lround(sweep * 16)));
    }
    const QRectF inner = bounds.adjusted(8, 8, -8, -8);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(accent, isHovering() ? 1.0 : 0.94));
    painter.drawEllipse(inner);
    painter.setBrush(Qt::white);
    const QPointF c = inner.center();
    if (m_playing) {
        const qreal barW = 0.13 * inner.width(), barH = 0.44 * inner.height();
        painter.drawRoundedRect(QRectF(c.x() - 2.5 - barW, c.y() - barH / 2, barW, barH), 1.2, 1.2);
        painter.drawRoundedRect(QRectF(c.x() + 2.5, c.y() - barH / 2, barW, barH), 1.2, 1.2);
    } else {
        const qreal w = inner.width(), h = inner.height();
        // The triangle reaches further right than left, which puts its centre of mass close to the
        // middle of the circle and makes it look centred.
        const QPointF points[] = {{c.x() - 0.12 * w, c.y() - 0.2 * h},
                                  {c.x() + 0.2 * w, c.y()},
                                  {c.x() - 0.12 * w, c.y() + 0.2 * h}};
        painter.drawPolygon(points, 3);
    }
}

// ---- MediaControlButton ----

MediaControlButton::MediaControlButton(const QString& symbol, const QString& label, QWidget* parent)
    : HoverButton(parent), m_symbol(symbol)
{
    setAccessibleName(label);
    setToolTip(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void MediaControlButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Palette::isDark();
    painter.setPen(QPen(Palette::color(PaletteToken::overlayButtonStroke, dark), 1));
    painter.setBrush(Palette::color(isHovering() ? PaletteToken::overlayButtonFillHover
                                                 : PaletteToken::overlayButtonFill,
                                    dark));
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    const QRectF icon(width() / 2.0 - 5, height() / 2.0 - 5, 10, 10);
    Symbols::paint(painter, icon, m_symbol, 9, QFont::Bold,
                   Palette::color(PaletteToken::textSecondary, dark));
}

// ---- DragControl ----

DragControl::DragControl(QWidget* parent) : QWidget(parent) {}

// The control takes the value before onPreview runs, so the callback finds it already showing the
// new position.
double DragControl::step(const QPointF& point)
{
    const double value = valueAt(point);
    takeValue(value);
    if (onPreview)
        onPreview(value);
    return value;
}

// Other buttons go to the base class. A left press that handlesPress takes for itself starts no
// drag, and so leads to no preview or commit.
void DragControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    if (handlesPress(event->position()))
        return;
    // Set before the first step, so that a setFraction call made from onPreview is already
    // ignored.
    m_dragging = true;
    step(event->position());
}

void DragControl::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        step(event->position());
}

// Takes the value at the release point once more, so a plain click gives two previews, one on
// press and one on release, and then a single commit.
void DragControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    const double value = step(event->position());
    // Cleared before onCommit, so that a position set from that callback is accepted by the
    // scrubber.
    m_dragging = false;
    update();
    if (onCommit)
        onCommit(value);
}

// Entering counts as hovering only if hoverIsActive agrees, while leaving clears the state in
// every case.
void DragControl::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (hoverIsActive(this)) {
        m_hovering = true;
        update();
    }
}

void DragControl::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_hovering = false;
    update();
}

// ---- VolumeFaderView ----

VolumeFaderView::VolumeFaderView(TintColor accent, QWidget* parent)
    : DragControl(parent), m_accent(accent)
{
    setAccessibleName(QStringLiteral("Volume"));
    setAccessibleRole(this, QAccessible::Slider);
    setCursor(Qt::SizeVerCursor);
}

// A value that is not finite becomes 0, others are held within 0 to 100.
void VolumeFaderView::setVolume(double volume)
{
    m_volume = std::isfinite(volume) ? std::clamp(volume, 0.0, 100.0) : 0;
    update();
}

// Starts 10 below the top and leaves 28 at the bottom for the speaker symbol. At height 138 it
// runs from 10 to 110. The minimum length of 20 also keeps valueAt from dividing by zero.
QRectF VolumeFaderView::trackRect() const
{
    return QRectF(width() / 2.0 - 2, 10, 4, std::max<qreal>(height() - 38, 20));
}

QRectF VolumeFaderView::muteRect() const
{
    return QRectF(4, height() - 20, width() - 8, 14);
}

// Silence has its own symbol, and the rest is split into thirds: below 34, below 67 and above.
QString VolumeFaderView::speakerSymbol(double volume)
{
    if (volume <= 0)
        return QStringLiteral("speaker.slash.fill");
    if (volume < 34)
        return QStringLiteral("speaker.wave.1.fill");
    if (volume < 67)
        return QStringLiteral("speaker.wave.2.fill");
    return QStringLiteral("speaker.wave.3.fill");
}

// The top of the track is 100 and the bottom 0. At height 138 a point at y 35 lies a quarter of
// the way down and gives 75. Points beyond the ends give the end values, so a drag may leave the
// track.
double VolumeFaderView::valueAt(const QPointF& point) const
{
    const QRectF track = trackRect();
    return std::clamp(1.0 - (point.y() - track.top()) / track.height(), 0.0, 1.0) * 100.0;
}

// The speaker symbol can be hit up to 4 outside its rectangle. The press is used up even when no
// onMute is set, as it would otherwise drag the volume to the bottom.
bool VolumeFaderView::handlesPress(const QPointF& point)
{
    if (muteRect().adjusted(-4, -4, 4, 4).contains(point)) {
        if (onMute)
            onMute();
        return true;
    }
    return !rect().contains(point.toPoint());
}

void VolumeFaderView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Palette::isDark();
    const QColor accent = m_accent.resolve(dark);
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(Palette::color(PaletteToken::controlStroke, dark), 1));
    painter.setBrush(Palette::color(isHovering() || isDragging() ? PaletteToken::controlFillHover
                                                                 : PaletteToken::controlFill,
                                    dark));
    painter.drawRoundedRect(capsule, capsule.width() / 2, capsule.width() / 2);

    const QRectF track = trackRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::color(PaletteToken::track, dark));
    painter.drawRoundedRect(track, 2, 2);
    // The fill grows upwards from the bottom of the track and the knob is centred on its top edge.
    // At volume 0 there is no fill, but the knob is still drawn at the bottom.
    const qreal fill = track.height() * std::clamp(m_volume / 100.0, 0.0, 1.0);
    if (fill > 0) {
        painter.setBrush(accent);
        painter.drawRoundedRect(QRectF(track.left(), track.bottom() - fill, track.width(), fill), 2,
                                2);
    }
    // The drag is checked too, so the knob stays large when the pointer leaves the fader with the
    // button held.
    const bool large = isDragging() || isHovering();
    const QSizeF knob = large ? QSizeF(20, 7) : QSizeF(18, 6);
    const QRectF knobRect(width() / 2.0 - knob.width() / 2,
                          track.bottom() - fill - knob.height() / 2, knob.width(), knob.height());
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(knobRect, 2.5, 2.5);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(accent, 1));
    painter.drawRoundedRect(knobRect.adjusted(0.7, 0.7, -0.7, -0.7), 2, 2);

    Symbols::paint(
        painter, muteRect(), speakerSymbol(m_volume), 10, QFont::DemiBold,
        Palette::color(isHovering() ? PaletteToken::textSecondary : PaletteToken::textTertiary,
                       dark));
}

// ---- ScrubberView ----

ScrubberView::ScrubberView(TintColor accent, const QString& label, QWidget* parent)
    : DragControl(parent), m_accent(accent)
{
    setAccessibleName(label);
    setAccessibleRole(this, QAccessible::Slider);
    setCursor(Qt::PointingHandCursor);
}

// Positions set from outside are ignored during a drag, or playback updates would pull the knob
// away from the pointer. The drag's own steps call takeValue directly and so pass this check.
void ScrubberView::setFraction(double fraction)
{
    if (isDragging())
        return;
    takeValue(fraction);
}

void ScrubberView::takeValue(double value)
{
    m_fraction = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0;
    update();
}

double ScrubberView::valueAt(const QPointF& point) const
{
    // A width of 0 is treated as 1 to avoid dividing by zero. At width 300, x 75 gives 0.25.
    const qreal w = width() <= 1 ? 1 : width();
    return std::clamp(point.x() / w, 0.0, 1.0);
}

void ScrubberView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Palette::isDark();
    const QColor accent = m_accent.resolve(dark);
    const bool large = isHovering() || isDragging();
    const qreal t = large ? 6 : 4;
    const qreal w = width(), h = height();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::color(PaletteToken::track, dark));
    painter.drawRoundedRect(QRectF(0, (h - t) / 2, w, t), t / 2, t / 2);
    const qreal filled = w * std::clamp(m_fraction, 0.0, 1.0);
    // At the very start only the empty track is shown, without a knob.
    if (filled <= 0)
        return;
    painter.setBrush(accent);
    painter.drawRoundedRect(QRectF(0, (h - t) / 2, filled, t), t / 2, t / 2);
    const qreal k = large ? 12 : 9;
    const QRectF knob(filled - k / 2, (h - k) / 2, k, k);
    painter.setBrush(Qt::white);
    painter.drawEllipse(knob);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(accent, 1));
    painter.drawEllipse(knob.adjusted(0.7, 0.7, -0.7, -0.7));
}

// ---- EqualizerView ----

EqualizerView::EqualizerView(TintColor tint, QWidget* parent) : QWidget(parent), m_tint(tint)
{
    m_timer.setInterval(NowPlayingClock::frameMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, [this] { update(); });
    updateAnimations();
}

// Call this after changing isPlaying. It restarts the movement, so all bars set out together from
// their lowest point.
void EqualizerView::updateAnimations()
{
    m_startedAt = NowPlayingClock::now();
    syncTimer();
    update();
}

// The start time is left alone, so after a pause the bars continue where the clock puts them, not
// where they stopped.
void EqualizerView::setAnimationAllowed(bool allowed)
{
    m_allowed = allowed;
    syncTimer();
}

void EqualizerView::syncTimer()
{
    if (isPlaying && m_allowed)
        m_timer.start();
    else
        m_timer.stop();
}

// The height of a bar as a share of the widget's height, fixed at 0.35 when nothing plays.
double EqualizerView::barScale(int index) const
{
    if (!isPlaying)
        return 0.35;
    // Each bar goes from 0.25 to 1 and back, eased in and out, in its own time.
    const double half = 0.55 + 0.13 * index; // seconds one way
    const double t = double(NowPlayingClock::now() - m_startedAt) / 1000.0;
    // The lower limit covers a clock that reads earlier than the start time. For bar 0, 0.825
    // seconds give phase 1.5, which folds back to 0.5 on the way down and yields a scale of 0.625.
    const double phase = std::fmod(std::max(t, 0.0), 2 * half) / half; // 0...2
    const double way = phase <= 1 ? phase : 2 - phase;
    const double eased = 0.5 - 0.5 * std::cos(way * std::numbers::pi);
    return 0.25 + 0.75 * eased;
}

void EqualizerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tint = withAlpha(m_tint.resolve(Palette::isDark()), isPlaying ? 0.9 : 0.35);
    const qreal spacing = 2.6;
    // The gaps between the bars are taken off first. In a widget too narrow for them nothing is
    // left for the bars, and nothing is drawn.
    const qreal barWidth = (width() - (barCount - 1) * spacing) / barCount;
    if (barWidth <= 0)
        return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    for (int i = 0; i < barCount; ++i) {
        const qreal h = height() * barScale(i);
        const QRectF bar(i * (barWidth + spacing), (height() - h) / 2, barWidth, h);
        // Limited by the height as well, so that a bar lower than it is wide still gets proper
        // round ends.
        const qreal radius = std::min(barWidth / 2, h / 2);
        painter.drawRoundedRect(bar, radius, radius);
    }
}

// ---- NowPlayingWashView ----

NowPlayingWashView::NowPlayingWashView(TintColor tint, QWidget* parent)
    : QWidget(parent), m_tint(tint)
{
    // Clicks and hovering pass through the wash to the widgets beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void NowPlayingWashView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor tint = m_tint.resolve(Palette::isDark());
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, withAlpha(tint, 0.1));
    // Fades to the same tint at zero opacity, so the colour does not shift on the way down.
    gradient.setColorAt(1, withAlpha(tint, 0));
    painter.fillRect(rect(), gradient);
}
