/*
 * Plays a list of panels one after another, each as a scaled tile in a graphics scene, with a
 * progress bar, captions and fading controls on top. Two timers drive it: m_timer for frames and
 * bar updates, m_panelTimer for the end of a panel's time. Both lead to step(), which moves a
 * running transition, the controls' fade and the panel's elapsed time, then lets schedule() decide
 * which timers are still needed. Navigation goes through transition(), which holds the incoming
 * host beside m_currentHost until finishTransition() swaps them. Code that changes what is
 * animating, paused or visible has to reach schedule() afterwards, or a timer may stay stopped or
 * run on for nothing.
 */
#include "KioskPlayerView.h"

#include "datawidgets/TemplateStore.h"
#include "kiosk/KioskBackdropView.h"
#include "kiosk/KioskControlsView.h"
#include "kiosk/KioskLabel.h"
#include "kiosk/KioskTileHost.h"
#include "look/AnimationVisibilityMonitor.h"
#include "look/Fonts.h"
#include "look/Palette.h"
#include "look/TileMetrics.h"
#include "look/TileView.h"

#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

// The segment starts at (0, 0) by default and ends at (1, 1), so progress 0 and 1 map onto
// themselves.
QEasingCurve bezier(QPointF c1, QPointF c2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(c1, c2, QPointF(1, 1));
    return curve;
}

// The timing curves of the transitions and fades.
QEasingCurve slideCurve()
{
    return bezier({0.22, 0.86}, {0.30, 1.0});
}
QEasingCurve easeInOut()
{
    return bezier({0.42, 0}, {0.58, 1});
}
QEasingCurve easeIn()
{
    return bezier({0.42, 0}, {1, 1});
}
QEasingCurve defaultCurve()
{
    return bezier({0.25, 0.1}, {0.25, 1});
}

// Moves position and size alike: t = 0 gives a, t = 1 gives b, and x going from 1000 to 100 stands
// at 775 for t = 0.25.
QRectF lerp(const QRectF& a, const QRectF& b, qreal t)
{
    return {a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t,
            a.width() + (b.width() - a.width()) * t, a.height() + (b.height() - a.height()) * t};
}

qreal lerp(qreal a, qreal b, qreal t)
{
    return a + (b - a) * t;
}

} // namespace

// A running transition: both hosts move from where they started to where they end.
struct KioskPlayerView::Transition {
    int index = 0;
    // In seconds of m_clock, the clock that step() reads.
    double startedAt = 0;
    KioskTransition style = KioskTransition::slide;
    QEasingCurve curve;
    // Belongs to the scene once added; finishTransition() makes it the current host.
    KioskTileHost* incoming = nullptr;
    QRectF target;
    QRectF incomingFrom;
    QRectF outgoingFrom;
    QRectF outgoingTo;
    qreal outgoingFade = 1; // the leaving host's opacity at the end
};

// One monotonic timer shared by all callers and started by the first, so a change of the system
// time does not disturb playback. The result is in seconds.
KioskPlayerView::Clock KioskPlayerView::steadyClock()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return [] { return double(clock.nsecsElapsed()) / 1e9; };
}

// Siblings created later lie on top: the backdrop first, then the stage, then the bar, the labels
// and the controls. No timer runs yet; that waits for start().
KioskPlayerView::KioskPlayerView(std::vector<WidgetSpec> panels, KioskConfig config,
                                 TileProvider tileProvider, Clock clock, QWidget* parent)
    : QWidget(parent), m_panels(std::move(panels)), m_config(std::move(config)),
      m_tileProvider(std::move(tileProvider)), m_clock(std::move(clock)),
      m_backdrop(new KioskBackdropView(this)), m_scene(new QGraphicsScene(this))
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, mouseMoveEvent would come with a pressed button only, and moving the mouse
    // would not bring back the controls.
    setMouseTracking(true);

    m_stage = new QGraphicsView(m_scene, this);
    m_stage->setFrameShape(QFrame::NoFrame);
    m_stage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_stage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_stage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_stage->setStyleSheet(QStringLiteral("QGraphicsView { background: transparent; }"));
    m_stage->viewport()->setAutoFillBackground(false);
    m_stage->setBackgroundBrush(Qt::NoBrush);
    m_stage->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                            QPainter::TextAntialiasing);
    m_stage->setInteractive(false);
    // Keyboard focus stays with the player, whose keyPressEvent handles the keys.
    m_stage->setFocusPolicy(Qt::NoFocus);
    // The tiles are passive: every click and movement belongs to the player.
    m_stage->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_progress = new KioskProgressView(this);
    QFont tagFont = Fonts::font(FontDesign::plain, 9, QFont::DemiBold);
    tagFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    m_tagLabel = new KioskLabel(QStringLiteral("KIOSK"), tagFont, Palette::textTertiary(),
                                Qt::AlignLeft, this);
    m_titleLabel = new KioskLabel(QString(), Fonts::font(FontDesign::plain, 16, QFont::DemiBold),
                                  Palette::textPrimary(), Qt::AlignLeft, this);
    m_counterLabel = new KioskLabel(QString(), Fonts::font(FontDesign::plain, 11, QFont::Medium),
                                    Palette::textSecondary(), Qt::AlignRight, this);
    m_hintLabel = new KioskLabel(QStringLiteral("Space pause   ·   ← → skip   ·   Esc exit"),
                                 Fonts::font(FontDesign::plain, 9.5, QFont::Medium),
                                 Palette::textTertiary(), Qt::AlignLeft, this);

    m_controls = new KioskControlsView(this);
    m_controls->onPrevious = [this] { previous(); };
    m_controls->onPlayPause = [this] { togglePause(); };
    m_controls->onNext = [this] { next(); };
    m_controls->onClose = [this] {
        if (onClose)
            onClose();
    };
    // Entering the controls renews their waiting time, just as moving the mouse over the player
    // does.
    m_controls->onHoverChange = [this](bool entered) {
        if (entered)
            showControlsTemporarily(false);
    };

    m_timer.setInterval(frameIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &KioskPlayerView::tick);
    // A coarse timer may fire a twentieth of its wait early: a panel would be cut short.
    m_panelTimer.setSingleShot(true);
    m_panelTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_panelTimer, &QTimer::timeout, this, &KioskPlayerView::panelTimeUp);
    m_lastTick = m_clock();
    layoutViews();
}

// Defined here, where Transition is a complete type, because destroying m_transition needs that.
KioskPlayerView::~KioskPlayerView()
{
    m_timer.stop();
    m_panelTimer.stop();
}

// ---------------------------------------------------------------- lifecycle

void KioskPlayerView::start()
{
    // With nothing to play the player asks to be closed at once and stays unstarted.
    if (m_panels.empty()) {
        if (onClose)
            onClose();
        return;
    }
    if (m_started)
        return;
    m_started = true;
    setFocus(Qt::OtherFocusReason);
    install(0);
    // A change of visibility just asks schedule() again, which checks for itself whether the
    // player can be seen.
    m_visibility = std::make_unique<AnimationVisibilityMonitor>(this, [this](bool) { schedule(); });
    schedule();
    showControlsTemporarily(true);
}

void KioskPlayerView::stop()
{
    // schedule() treats a stopped player as not live, so later calls, from a resize for example,
    // do not restart the timers.
    m_stopped = true;
    m_timer.stop();
    m_panelTimer.stop();
    m_live = false;
    m_visibility.reset();
    m_hideControlsAt.reset();
}

// The time in which the bar grows by one device pixel, held between the frame interval and
// maximumStep. A panel of 120 seconds on a bar of 1200 pixels gains one every 100 ms; more
// frequent ticks would change nothing visible.
int KioskPlayerView::progressIntervalMs(double panelSeconds, qreal barDevicePixels)
{
    const int slowest = int(maximumStep * 1000);
    // Written as negated comparisons so that NaN is turned away along with zero and negative
    // values.
    if (!(barDevicePixels >= 1) || !(panelSeconds > 0))
        return frameIntervalMs;
    const double perPixel = panelSeconds * 1000.0 / double(barDevicePixels);
    return int(std::clamp(std::floor(perPixel), double(frameIntervalMs), double(slowest)));
}

// The panel timer while the panel plays; frames while something animates (a transition, the
// controls' fade) or a fade-out is due, otherwise only as often as the progress bar gains a
// device pixel, and none while the panel stands paused.
void KioskPlayerView::schedule()
{
    // Within step() the state is half changed: methods called from there, such as transition() or
    // fadeControls(), would otherwise set timers for a state about to change again.
    if (m_stepping)
        return; // the step schedules once it is done
    const bool live = m_started && !m_stopped && AnimationVisibilityMonitor::isVisible(this);
    if (live && !m_live)
        m_lastTick = m_clock(); // time spent out of sight is not the panel's time
    m_live = live;
    const bool animating = isTransitioning() || m_controlsFade.has_value();
    // A transition does not count as playing, so no panel time runs while two tiles are on screen.
    const bool playing = !m_paused && !isTransitioning() && isValidIndex(m_currentIndex);
    const qreal barPixels = qreal(m_progress->width()) * m_progress->devicePixelRatioF();
    const bool barMoves = playing && barPixels >= 1;

    const int interval = animating  ? frameIntervalMs
                         : barMoves ? progressIntervalMs(panelDuration(), barPixels)
                                    : int(maximumStep * 1000);
    // Setting the interval of a running QTimer restarts its wait. Calls come in quick succession
    // while the mouse moves, and the tick would be put off again and again.
    if (interval != m_timer.interval())
        m_timer.setInterval(interval);
    if (!live || !(animating || barMoves || m_hideControlsAt))
        m_timer.stop();
    else if (!m_timer.isActive())
        m_timer.start();

    if (!live || !playing) {
        // A running panel timer is left alone, as its wait is still right; code that changes the
        // elapsed time has to stop it first, as beginPanel() does.
        m_panelTimer.stop();
    } else if (!m_panelTimer.isActive()) {
        // Only the rest is waited for: a 15 second panel with 4.2 seconds played gets 10800 ms.
        // Rounding up keeps the timer from firing before the end, and m_panelWait is kept for
        // panelTimeUp().
        m_panelWait = std::max(panelDuration() - m_elapsed, 0.0);
        m_panelTimer.start(int(std::ceil(m_panelWait * 1000)));
    }
}

void KioskPlayerView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    schedule();
    if (m_visibility)
        m_visibility->recheck();
}

void KioskPlayerView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
    m_panelTimer.stop();
    // The next schedule() that finds the player visible then resets m_lastTick, so the hidden time
    // is not counted.
    m_live = false;
}

// ---------------------------------------------------------------- clock

bool KioskPlayerView::isValidIndex(int index) const
{
    return index >= 0 && index < int(m_panels.size());
}

// At least one second, also without a valid panel, so that dividing by it for the bar is defined.
double KioskPlayerView::panelDuration() const
{
    if (!isValidIndex(m_currentIndex))
        return 1;
    return std::max(double(m_config.duration(m_panels[m_currentIndex].id)), 1.0);
}

// A late tick counts for maximumStep at most: after a stall the panel goes on about where it was
// instead of jumping ahead.
void KioskPlayerView::tick()
{
    step(maximumStep);
}

void KioskPlayerView::panelTimeUp()
{
    m_panelTimer.stop(); // set again for whatever is left
    // While frames run they keep m_lastTick fresh and the usual limit is enough. With m_timer
    // stopped nothing has counted since the wait began, so the step must be allowed the whole of
    // it; cut to maximumStep, the panel would play far beyond its time.
    step(m_timer.isActive() ? maximumStep : std::max(maximumStep, m_panelWait));
}

// Does one round of work for either timer. The allowance is the most time, in seconds, that this
// round may add to the panel.
void KioskPlayerView::step(double allowance)
{
    const double now = m_clock();
    const double dt = std::clamp(now - m_lastTick, 0.0, allowance);
    m_stepping = true;
    m_lastTick = now;

    // Remembered before stepTransition(), which may end the transition: the time since the last
    // tick then belonged to the transition and must not be added to the new panel.
    const bool wasTransitioning = isTransitioning();
    if (wasTransitioning)
        stepTransition(now);
    stepControls(now);
    // Checked after stepControls(), so a fade-out started here gets its first movement on the next
    // step.
    if (m_hideControlsAt && now >= *m_hideControlsAt) {
        m_hideControlsAt.reset();
        fadeControls();
    }

    if (!m_paused && !wasTransitioning && !isTransitioning() && isValidIndex(m_currentIndex)) {
        m_elapsed += dt;
        const double d = panelDuration();
        setBar(m_elapsed / d);
        // Within the panel timer's millisecond: the sum of the steps may fall a hair short.
        if (m_elapsed >= d - 0.0005)
            advance(1);
    }
    m_stepping = false;
    schedule();
}

// Changes of up to a twentieth of a percent are skipped. The comparison is with the value the bar
// shows, not the last one asked for, so small steps add up until they count.
void KioskPlayerView::setBar(double value)
{
    value = std::clamp(value, 0.0, 1.0);
    if (std::abs(value - m_progress->progress()) > 0.0005)
        m_progress->setProgress(value);
}

// Every panel put in place (the first, one a transition or a skip brought, one that starts
// over) plays its whole time from now: the time counted and the panel's timer start again.
void KioskPlayerView::beginPanel()
{
    m_elapsed = 0;
    m_lastTick = m_clock();
    m_panelTimer.stop(); // set again for the whole time
    setBar(0);
}

void KioskPlayerView::updateProgress()
{
    if (!isValidIndex(m_currentIndex) || m_paused)
        return;
    setBar(m_elapsed / panelDuration());
}

// ---------------------------------------------------------------- navigation

void KioskPlayerView::advance(int step)
{
    const int count = int(m_panels.size());
    if (count == 0 || isTransitioning())
        return;
    // A single panel has nothing to change to: its time starts again without a transition.
    if (count == 1) {
        beginPanel();
        return;
    }
    int target = m_currentIndex + step;
    if (target >= count) {
        if (!m_config.loops) {
            // The playlist has ended: it rests on the last panel with its time used up.
            m_paused = true;
            setPlayButton();
            // togglePause() compares this with panelDuration() to tell a finished playlist from
            // one paused midway.
            m_elapsed = double(m_config.duration(m_panels[count - 1].id));
            m_progress->setProgress(1);
            // The playlist is paused now, so a pending fade-out is dropped and the controls stay.
            m_hideControlsAt.reset();
            showControls(true);
            return;
        }
        target = 0;
    }
    if (target != m_currentIndex)
        transition(target, 1);
}

// With four panels and index 3, looping leads to 0; without looping the target stays 3 and nothing
// happens. A skip also works while paused, because step() moves transitions regardless of the
// pause.
void KioskPlayerView::next()
{
    const int count = int(m_panels.size());
    if (isTransitioning() || count < 2)
        return;
    int target = m_currentIndex + 1;
    if (target >= count)
        target = m_config.loops ? 0 : count - 1;
    if (target != m_currentIndex)
        transition(target, 1);
}

void KioskPlayerView::previous()
{
    const int count = int(m_panels.size());
    if (isTransitioning() || count < 2)
        return;
    int target = m_currentIndex - 1;
    if (target < 0)
        target = m_config.loops ? count - 1 : 0;
    // The direction is given apart from the index, so going back from the first panel to the last
    // still slides backwards.
    if (target != m_currentIndex)
        transition(target, -1);
}

void KioskPlayerView::togglePause()
{
    m_paused = !m_paused;
    setPlayButton();
    if (m_paused) {
        m_hideControlsAt.reset();
        showControls(true);
        // Needed even though showControls() can schedule: it returns early when the controls are
        // already visible, and the panel timer would keep running.
        schedule();
        return;
    }
    // The frames may have stood still during the pause; without this, part of the pause would
    // count as playing time.
    m_lastTick = m_clock();
    // Resumed at the end of a playlist that does not loop: the last panel gets its time
    // again instead of ending the playlist on the next tick.
    if (!m_config.loops && isValidIndex(m_currentIndex) &&
        m_currentIndex == int(m_panels.size()) - 1 && m_elapsed >= panelDuration())
        beginPanel();
    showControlsTemporarily(false);
    schedule();
}

// The symbol shows what a click will do, not the present state: "play" while paused, "pause" while
// playing.
void KioskPlayerView::setPlayButton()
{
    if (m_paused)
        m_controls->playButton()->setSymbol(QStringLiteral("play.fill"),
                                            QStringLiteral("Resume slideshow"));
    else
        m_controls->playButton()->setSymbol(QStringLiteral("pause.fill"),
                                            QStringLiteral("Pause slideshow"));
}

// ---------------------------------------------------------------- transitions

void KioskPlayerView::transition(int index, int direction)
{
    if (!isValidIndex(index))
        return;
    // Without a host to leave there is nothing to animate from, so the panel is put in place at
    // once.
    if (!m_currentHost) {
        install(index);
        return;
    }
    m_elapsed = 0;
    setBar(0);
    const double now = m_clock();
    m_lastTick = now;

    auto t = std::make_unique<Transition>();
    t->index = index;
    t->startedAt = now;
    t->style = m_config.transition;
    t->incoming = makeManagedHost(m_panels[index]);
    t->target = tileFrame(t->incoming->baseSize() * t->incoming->tileScale(), size());
    t->outgoingFrom = m_currentHost->frame();
    t->outgoingTo = t->outgoingFrom;
    // More than the player's width, so a tile that fits inside it is fully out of view at the far
    // end. At a width of 1200 the travel is 1340: a tile resting at x = 120 comes in from 1460,
    // and the one leaving from there ends at -1220.
    const qreal travel = width() + 140;
    switch (t->style) {
    case KioskTransition::slide: {
        const qreal sign = direction >= 0 ? 1 : -1;
        t->curve = slideCurve();
        t->incomingFrom = t->target.translated(sign * travel, 0);
        // outgoingFade keeps its 1, so the leaving tile slides off without fading.
        t->outgoingTo = t->outgoingFrom.translated(-sign * travel, 0);
        break;
    }
    case KioskTransition::fade:
        t->curve = easeInOut();
        t->incomingFrom = t->target;
        t->outgoingFade = 0;
        break;
    case KioskTransition::zoom: {
        t->curve = easeInOut();
        const QRectF& r = t->target;
        // Both rectangles change about their centres. An incoming tile of 1000 by 600 starts at
        // 930 by 546 and grows to full size, while an outgoing one of that size grows to 1050 by
        // 636 as it fades.
        t->incomingFrom = r.adjusted(0.035 * r.width(), 0.045 * r.height(), -0.035 * r.width(),
                                     -0.045 * r.height());
        const QRectF& o = t->outgoingFrom;
        t->outgoingTo = o.adjusted(-0.025 * o.width(), -0.03 * o.height(), 0.025 * o.width(),
                                   0.03 * o.height());
        t->outgoingFade = 0;
        break;
    }
    }
    // Start frame and zero opacity are set before the host joins the scene, so it cannot flash up
    // at a wrong place.
    t->incoming->setFrame(t->incomingFrom);
    t->incoming->setOpacity(0);
    m_scene->addItem(t->incoming);
    t->incoming->setZValue(m_currentHost->zValue() + 1);
    m_transition = std::move(t);
    // With m_transition set, this stops the panel timer and switches m_timer to the frame
    // interval.
    schedule();
}

void KioskPlayerView::stepTransition(double now)
{
    Transition& t = *m_transition;
    const double progress = std::clamp((now - t.startedAt) / transitionSeconds, 0.0, 1.0);
    if (progress >= 1) {
        finishTransition();
        return;
    }
    // The same eased value drives movement and opacity, so the incoming tile fades in with each
    // style, the slide included.
    const qreal eased = t.curve.valueForProgress(progress);
    t.incoming->setFrame(lerp(t.incomingFrom, t.target, eased));
    t.incoming->setOpacity(eased);
    if (m_currentHost) {
        m_currentHost->setFrame(lerp(t.outgoingFrom, t.outgoingTo, eased));
        m_currentHost->setOpacity(lerp(1, t.outgoingFade, eased));
    }
}

void KioskPlayerView::finishTransition()
{
    // Taken out of the member first: layoutViews() and refreshData() hold back while m_transition
    // is set, and both are called below. The local pointer keeps the values alive until the end.
    const std::unique_ptr<Transition> t = std::move(m_transition);
    discardHost(m_currentHost);
    m_currentIndex = t->index;
    m_currentHost = t->incoming;
    m_currentHost->setFrame(t->target);
    m_currentHost->setOpacity(1);
    beginPanel();
    updateChrome();
    updateProgress();
    // The target was worked out for the size at the start; this fits the tile again if the player
    // was resized meanwhile.
    layoutViews();
    // The queue is emptied before the call. A refresh asked for during the transition takes effect
    // now if it names the new panel.
    if (!m_pendingRefresh.isEmpty())
        refreshData(std::exchange(m_pendingRefresh, {}));
}

// ---------------------------------------------------------------- hosts

qreal KioskPlayerView::tileWidth(WidgetKind kind)
{
    return std::min(2 * TileMetrics::previewWidth(kind), qreal(1040));
}

// The scale at which the tile fits its share of the player. For a base of 800 by 400 in a window
// of 1600 by 900, the width allows 1280 / 800 = 1.6 and the height 684 / 400 = 1.71, so 1.6 is
// taken, subject to the limits below.
qreal KioskPlayerView::kioskScale(QSizeF baseSize, QSizeF playerSize, bool fullScreen)
{
    const qreal availableWidth = playerSize.width() * (fullScreen ? 0.82 : 0.80);
    const qreal availableHeight = playerSize.height() * (fullScreen ? 0.72 : 0.76);
    const qreal horizontal =
        baseSize.width() < 1 ? availableWidth : availableWidth / baseSize.width();
    const qreal vertical =
        baseSize.height() < 1 ? availableHeight : availableHeight / baseSize.height();
    const qreal scale =
        std::clamp(std::min(horizontal, vertical), qreal(0.55), fullScreen ? 2.0 : 1.75);
    // The tile stays between the caption and the control capsule (the margins of tileFrame):
    // in a low player, the inline one in the board, the room below wins over the least scale.
    const qreal room = playerSize.height() - tileTopMargin - tileBottomMargin;
    if (baseSize.height() < 1 || room <= 0)
        return scale;
    return std::min(scale, room / baseSize.height());
}

// Centred across and 6 pixels below the middle, moved up if it would enter the bottom margin. The
// top margin is applied last and wins when the tile is too tall for both.
QRectF KioskPlayerView::tileFrame(QSizeF tileSize, QSizeF playerSize)
{
    const qreal x = (playerSize.width() - tileSize.width()) / 2;
    const qreal y = std::max(tileTopMargin,
                             std::min((playerSize.height() - tileSize.height()) / 2 + 6,
                                      playerSize.height() - tileBottomMargin - tileSize.height()));
    return {QPointF(x, y), tileSize};
}

bool KioskPlayerView::isFullScreenPresentation() const
{
    const QWidget* top = window();
    if (!top || top == this || !top->windowHandle())
        return false;
    const QScreen* screen = top->screen();
    if (!screen)
        return false;
    // Judged by size, with a tolerance under two pixels, so a window that covers the whole screen
    // counts whatever its window state says.
    const QSize frame = top->frameGeometry().size();
    const QSize full = screen->geometry().size();
    return std::abs(frame.width() - full.width()) < 2 &&
           std::abs(frame.height() - full.height()) < 2;
}

QString KioskPlayerView::displayTitle(const WidgetSpec& spec)
{
    if (spec.kind != WidgetKind::template_)
        return spec.kind.title();
    const QString id =
        spec.config && spec.config->template_ ? spec.config->template_->definitionID : QString();
    // A template panel is named after its definition; if that is not found, the title of its kind
    // stands in.
    if (const std::optional<TemplateDefinition> definition = TemplateStore::shared().definition(id))
        return definition->title;
    return spec.kind.title();
}

// Asks the provider for a tile each time and sizes it for the present player. The provider must
// return a tile, as it is used without a check.
KioskTileHost* KioskPlayerView::makeManagedHost(const WidgetSpec& spec)
{
    TileView* tile = m_tileProvider(spec);
    // Preview mode first: it takes the tile's own shadow, the host draws a larger one.
    tile->enablePreviewMode();
    const QSizeF base(tileWidth(spec.kind), tile->fixedHeight());
    return new KioskTileHost(tile, base, kioskScale(base, size(), isFullScreenPresentation()));
}

void KioskPlayerView::placeHost(KioskTileHost* host)
{
    host->setFrame(tileFrame(host->baseSize() * host->tileScale(), size()));
    host->setOpacity(1);
}

void KioskPlayerView::discardHost(KioskTileHost* host)
{
    if (!host)
        return;
    // Removing an item from a QGraphicsScene hands its ownership back, so the host must be deleted
    // here.
    m_scene->removeItem(host);
    // The tile may be in the middle of its own callback; it goes once that has returned.
    host->deleteLater();
}

// Puts a panel on screen without a transition, as for the first one. The new host is in the scene
// before the old one leaves it.
void KioskPlayerView::install(int index)
{
    if (!isValidIndex(index))
        return;
    m_currentIndex = index;
    KioskTileHost* host = makeManagedHost(m_panels[index]);
    placeHost(host);
    m_scene->addItem(host);
    discardHost(m_currentHost);
    m_currentHost = host;
    beginPanel();
    updateChrome();
    updateProgress();
    layoutViews();
}

KioskTileHost* KioskPlayerView::incomingHost() const
{
    return m_transition ? m_transition->incoming : nullptr;
}

// Swaps the visible tile for a newly built one without touching the elapsed time, so the panel
// keeps its place in the cycle. Panels not on screen need nothing: their host is built when their
// turn comes.
void KioskPlayerView::refreshData(const QSet<QUuid>& ids)
{
    if (m_transition) {
        m_pendingRefresh.unite(ids);
        return;
    }
    if (!isValidIndex(m_currentIndex) || !ids.contains(m_panels[m_currentIndex].id))
        return;
    KioskTileHost* host = makeManagedHost(m_panels[m_currentIndex]);
    placeHost(host);
    m_scene->addItem(host);
    if (m_currentHost)
        host->setZValue(m_currentHost->zValue());
    discardHost(m_currentHost);
    m_currentHost = host;
}

// ---------------------------------------------------------------- chrome

QString KioskPlayerView::titleText() const
{
    return m_titleLabel->text();
}

QString KioskPlayerView::counterText() const
{
    return m_counterLabel->text();
}

QString KioskPlayerView::hintText() const
{
    return m_hintLabel->text();
}

void KioskPlayerView::updateChrome()
{
    if (!isValidIndex(m_currentIndex))
        return;
    const WidgetSpec& panel = m_panels[m_currentIndex];
    m_titleLabel->setText(displayTitle(panel));
    m_counterLabel->setText(QString::number(m_currentIndex + 1) + QStringLiteral(" / ") +
                            QString::number(m_panels.size()));
    const QColor accent = Palette::accent(panel.kind);
    m_backdrop->setAccent(accent);
    m_progress->setTint(accent);
    // The width of the counter depends on its text, so it has to be placed again.
    layoutViews();
}

void KioskPlayerView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutViews();
    // A new width changes how often the bar gains a pixel, and with it the timer's interval.
    schedule();
}

void KioskPlayerView::layoutViews()
{
    const int w = width(), h = height();
    m_backdrop->setGeometry(rect());
    m_stage->setGeometry(rect());
    // The scene has the size of the widget, so the frames from tileFrame() serve as scene
    // coordinates unchanged.
    m_scene->setSceneRect(QRectF(0, 0, w, h));
    m_progress->setGeometry(0, 0, w, 3);
    m_tagLabel->setGeometry(32, 24, 100, 12);
    m_titleLabel->setGeometry(32, 38, std::max(w - 200, 0), 22);
    const int counterWidth = m_counterLabel->sizeHint().width();
    m_counterLabel->setGeometry(w - 32 - counterWidth, 36, counterWidth, 16);
    const int hintWidth = m_hintLabel->sizeHint().width();
    m_hintLabel->setGeometry(32, h - 30, std::min(std::max(w - 64, 0), hintWidth), 14);
    m_controls->setGeometry((w - 176) / 2, h - 70, 176, 48);

    // The hosts of a running transition keep their planned path; finishTransition() calls this
    // again once it is over.
    if (!m_currentHost || m_transition)
        return;
    const qreal scale = kioskScale(m_currentHost->baseSize(), size(), isFullScreenPresentation());
    if (std::abs(scale - m_currentHost->tileScale()) > 0.001)
        m_currentHost->setTileScale(scale);
    m_currentHost->setFrame(
        tileFrame(m_currentHost->baseSize() * m_currentHost->tileScale(), size()));
}

// ---------------------------------------------------------------- controls

void KioskPlayerView::showControls(bool animated)
{
    const bool fadingIn = m_controlsFade && !m_controlsFade->hideAtEnd;
    // Fully visible or already fading in: starting another fade would hold the controls back each
    // time the mouse moves.
    if (m_controls->isVisible() && ((m_controls->opacity() >= 0.99 && !m_controlsFade) || fadingIn))
        return;
    // Hidden controls start from zero, whatever opacity they were left with.
    if (!m_controls->isVisible())
        m_controls->setOpacity(0);
    m_controls->show();
    if (!animated) {
        m_controlsFade.reset();
        m_controls->setOpacity(1);
        return;
    }
    // A fade-out under way turns back from where it is.
    m_controlsFade =
        Fade{m_controls->opacity(), 1, m_clock(), controlsFadeInSeconds, defaultCurve(), false};
    schedule();
}

// Each call starts the wait anew, so the controls stay while the mouse keeps moving. Paused, they
// are shown with no time set for hiding.
void KioskPlayerView::showControlsTemporarily(bool initial)
{
    m_hideControlsAt.reset();
    showControls(!initial);
    if (m_paused)
        return;
    m_hideControlsAt = m_clock() + (initial ? firstControlsDelay : controlsDelay);
    schedule();
}

void KioskPlayerView::fadeControls()
{
    if (m_paused)
        return;
    // Starts from the present opacity, so a fade-in that is cut short does not jump.
    m_controlsFade =
        Fade{m_controls->opacity(), 0, m_clock(), controlsFadeOutSeconds, easeIn(), true};
    schedule();
}

void KioskPlayerView::stepControls(double now)
{
    if (!m_controlsFade)
        return;
    const Fade& fade = *m_controlsFade;
    // A fade without a duration goes straight to its end instead of dividing by zero.
    const double progress =
        fade.seconds > 0 ? std::clamp((now - fade.startedAt) / fade.seconds, 0.0, 1.0) : 1.0;
    m_controls->setOpacity(lerp(fade.from, fade.to, fade.curve.valueForProgress(progress)));
    if (progress < 1)
        return;
    // Copied before the reset: fade refers into m_controlsFade and must not be read afterwards.
    const bool hide = fade.hideAtEnd;
    m_controlsFade.reset();
    // A pause during the fade-out keeps the controls from being hidden.
    if (hide && !m_paused && m_controls->opacity() <= 0.01)
        m_controls->hide();
}

// ---------------------------------------------------------------- input

void KioskPlayerView::keyPressEvent(QKeyEvent* event)
{
    // Key combinations are left to the parent widgets; an ignored key event is passed on to them.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        event->ignore();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Space:
        togglePause();
        break;
    case Qt::Key_Escape:
        if (onClose)
            onClose();
        break;
    case Qt::Key_Left:
        previous();
        break;
    case Qt::Key_Right:
        next();
        break;
    default:
        event->ignore();
        return;
    }
    event->accept();
}

void KioskPlayerView::mouseMoveEvent(QMouseEvent* event)
{
    showControlsTemporarily(false);
    QWidget::mouseMoveEvent(event);
}
