/*
 * Shows four placeholder bars whose opacity pulses while the tile is visible. The visibility
 * monitor calls setPulsing(), which starts, pauses or resumes one animation, and its value goes to
 * the bars, which repaint themselves. With reduced motion there is neither animation nor monitor,
 * so the methods that use them accept null.
 */
#include "SkeletonTile.h"

#include "look/AnimationVisibilityMonitor.h"
#include "look/Palette.h"
#include "look/TileMetrics.h"
#include "platform/MotionPreference.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

SkeletonBar::SkeletonBar(QWidget* parent) : QWidget(parent) {}

void SkeletonBar::setOpacity(qreal opacity)
{
    // Values that are practically equal are dropped, so they cost no repaint.
    if (qFuzzyCompare(m_opacity, opacity))
        return;
    m_opacity = opacity;
    update();
}

void SkeletonBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(path, Palette::skeleton());
}

void SkeletonBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The skeleton colour is read while painting; a new appearance only needs a repaint.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}

namespace {

TintColor accentOf(WidgetKind kind, const std::optional<TintColor>& accent)
{
    return accent ? *accent : TintColor(Palette::token(Palette::accentToken(kind)));
}

QRect snapped(const QRectF& rect)
{
    // The edges are rounded, not the width, so a rectangle from 10.4 to 30.7 becomes 10 to 31, 21
    // wide, and edges that meet still meet after rounding.
    const int left = int(std::round(rect.left()));
    const int top = int(std::round(rect.top()));
    return QRect(left, top, int(std::round(rect.right())) - left,
                 int(std::round(rect.bottom())) - top);
}

} // namespace

SkeletonTile::SkeletonTile(WidgetKind kind, const std::optional<QString>& title,
                           const std::optional<QString>& symbol,
                           const std::optional<TintColor>& accent,
                           const std::optional<qreal>& height, QWidget* parent)
    : TileView(kind, title.value_or(kind.title()), symbol.value_or(kind.symbol()),
               QStringLiteral("Loading"), accentOf(kind, accent),
               height.value_or(TileMetrics::height(kind)), parent)
{
    // The loop takes references to the pointers, since it fills the array. The tile is the bars'
    // parent and deletes them.
    for (SkeletonBar*& bar : m_bars)
        bar = new SkeletonBar(this);

    if (MotionPreference::reduceMotion())
        return; // the bars stay still at full opacity

    // One animation drives all four bars, so they pulse in step.
    m_pulse = new QVariantAnimation(this);
    m_pulse->setObjectName(QStringLiteral("pulse"));
    // A loop lasts 2400 ms: up from 0.35 to 0.9 in the first half and back in the second. It ends
    // on its starting value, so the endless repeat has no jump.
    m_pulse->setDuration(2 * pulseHalfPeriodMs);
    m_pulse->setStartValue(pulseLow);
    m_pulse->setKeyValueAt(0.5, pulseHigh);
    m_pulse->setEndValue(pulseLow);
    m_pulse->setLoopCount(-1);
    connect(m_pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        for (SkeletonBar* bar : m_bars)
            bar->setOpacity(value.toReal());
    });
    // The animation has not started yet, so the bars are given its first value here; otherwise
    // they would show at full opacity and then drop.
    for (SkeletonBar* bar : m_bars)
        bar->setOpacity(pulseLow);
    // The pulse runs only while the tile can be seen: a placeholder below the fold, in a
    // hidden board or a minimised window costs nothing.
    m_visibility = std::make_unique<AnimationVisibilityMonitor>(
        this, [this](bool visible) { setPulsing(visible); });
    // The desktop's answer comes after the first frame; when it asks for less motion the
    // bars stop where a still placeholder has them.
    connect(&MotionPreference::announcer(), &MotionPreferenceSignals::changed, this,
            [this] { stopPulseIfMotionReduced(); });
}

void SkeletonTile::stopPulseIfMotionReduced()
{
    // The signal may also announce that motion is allowed again. That changes nothing here, and a
    // pulse once removed is not made anew.
    if (!m_pulse || !MotionPreference::reduceMotion())
        return;
    // The monitor goes first, since it exists to drive the animation deleted next. The pointer is
    // then cleared because setPulsing() and pulse() still use it.
    m_visibility.reset();
    delete m_pulse;
    m_pulse = nullptr;
    for (SkeletonBar* bar : m_bars)
        bar->setOpacity(1);
}

void SkeletonTile::setPulsing(bool on)
{
    if (!m_pulse)
        return;
    // Pausing keeps the place in the loop, so the bars continue from the opacity they had; start()
    // is for an animation that has not run yet.
    if (!on) {
        if (m_pulse->state() == QAbstractAnimation::Running)
            m_pulse->pause();
    } else if (m_pulse->state() == QAbstractAnimation::Paused) {
        m_pulse->resume();
    } else if (m_pulse->state() == QAbstractAnimation::Stopped) {
        m_pulse->start();
    }
}

// Defined here because destroying the unique_ptr needs the complete monitor type, which the header
// only declares.
SkeletonTile::~SkeletonTile() = default;

std::array<QRectF, 4> SkeletonTile::barFrames(const QRectF& r)
{
    // The gaps are 10 points under the block and 8 between the lines, so the bars take 114 points
    // in height whatever the content's height.
    return {{
        QRectF(r.left(), r.top(), r.width(), 52),
        QRectF(r.left(), r.top() + 62, r.width(), 12),
        QRectF(r.left(), r.top() + 82, r.width() * 0.55, 12),
        QRectF(r.left(), r.top() + 102, r.width() * 0.75, 12),
    }};
}

void SkeletonTile::layoutContent(QRect rect)
{
    // The constructor fills the array in order, so a last bar that exists means the others do too.
    if (!m_bars[3])
        return; // still being built
    const auto frames = barFrames(QRectF(rect));
    for (std::size_t i = 0; i < m_bars.size(); ++i)
        m_bars[i]->setGeometry(snapped(frames[i]));
}

void SkeletonTile::showEvent(QShowEvent* event)
{
    TileView::showEvent(event);
    if (m_visibility)
        m_visibility->recheck();
}

void SkeletonTile::hideEvent(QHideEvent* event)
{
    TileView::hideEvent(event);
    // The pulse is paused directly, without waiting for the monitor's own finding.
    setPulsing(false);
    if (m_visibility)
        m_visibility->recheck();
}
