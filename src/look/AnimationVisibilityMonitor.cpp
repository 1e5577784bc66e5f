#include "AnimationVisibilityMonitor.h"

#include <QCoreApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <map>
#include <vector>

// One timer per interval, checking every polled monitor registered with it. It stops when
// its last one goes.
class SharedVisibilityTicker : public QObject {
public:
    explicit SharedVisibilityTicker(std::chrono::milliseconds interval)
        : QObject(QCoreApplication::instance())
    {
        m_timer.setInterval(interval);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // A report may create or destroy monitors: walk a copy, skipping the ones gone.
            const std::vector<AnimationVisibilityMonitor*> round = m_monitors;
            for (AnimationVisibilityMonitor* monitor : round) {
                if (std::find(m_monitors.begin(), m_monitors.end(), monitor) != m_monitors.end())
                    monitor->tick();
            }
        });
    }

    void add(AnimationVisibilityMonitor* monitor)
    {
        if (std::find(m_monitors.begin(), m_monitors.end(), monitor) != m_monitors.end())
            return;
        m_monitors.push_back(monitor);
        if (!m_timer.isActive())
            m_timer.start();
    }

    void remove(AnimationVisibilityMonitor* monitor)
    {
        std::erase(m_monitors, monitor);
        if (m_monitors.empty())
            m_timer.stop();
    }

    bool isActive() const { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::vector<AnimationVisibilityMonitor*> m_monitors;
};

namespace {

std::map<std::chrono::milliseconds::rep, QPointer<SharedVisibilityTicker>>& tickers()
{
    static std::map<std::chrono::milliseconds::rep, QPointer<SharedVisibilityTicker>> value;
    return value;
}

SharedVisibilityTicker* tickerFor(std::chrono::milliseconds interval)
{
    QPointer<SharedVisibilityTicker>& ticker = tickers()[interval.count()];
    if (!ticker)
        ticker = new SharedVisibilityTicker(interval);
    return ticker;
}

} // namespace

AnimationVisibilityMonitor::AnimationVisibilityMonitor(QWidget* view,
                                                       std::function<void(bool)> onChange,
                                                       std::chrono::milliseconds interval,
                                                       QObject* parent)
    : QObject(parent), m_view(view), m_interval(interval), m_onChange(std::move(onChange))
{
    watchAncestors();
    tick();
}

AnimationVisibilityMonitor::~AnimationVisibilityMonitor()
{
    const auto found = tickers().find(m_interval.count());
    if (found != tickers().end() && found->second)
        found->second->remove(this);
}

void AnimationVisibilityMonitor::recheck()
{
    tick();
    scheduleCheck();
}

void AnimationVisibilityMonitor::scheduleCheck()
{
    if (m_checkPending)
        return;
    m_checkPending = true;
    QTimer::singleShot(0, this, [this] {
        m_checkPending = false;
        tick();
    });
}

// The view and its ancestors up to the window, and the window's native handle: what happens
// to any of them can bring a hidden view into sight.
void AnimationVisibilityMonitor::watchAncestors()
{
    for (const QPointer<QObject>& watched : m_watched) {
        if (watched)
            watched->removeEventFilter(this);
    }
    m_watched.clear();
    for (QWidget* w = m_view; w; w = w->parentWidget()) {
        w->installEventFilter(this);
        m_watched.emplace_back(w);
        if (w->isWindow()) {
            if (QWindow* handle = w->windowHandle()) {
                handle->installEventFilter(this);
                m_watched.emplace_back(handle);
            }
            break;
        }
    }
}

bool AnimationVisibilityMonitor::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::WinIdChange:
    case QEvent::PlatformSurface:
        watchAncestors();
        scheduleCheck();
        break;
    case QEvent::Show:
        watchAncestors(); // the window's native handle may be new
        scheduleCheck();
        break;
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
    case QEvent::Expose:
    case QEvent::LayoutRequest:
        scheduleCheck();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

int AnimationVisibilityMonitor::sharedTimerCount()
{
    return int(std::count_if(tickers().begin(), tickers().end(), [](const auto& entry) {
        return entry.second && entry.second->isActive();
    }));
}

bool AnimationVisibilityMonitor::isVisible(const QWidget* view)
{
    if (!view || !view->isVisible())
        return false;
    const QWidget* top = view->window();
    // A view drawn into a graphics scene (a kiosk panel) is seen through the scene's views.
    if (const QGraphicsProxyWidget* proxy = top->graphicsProxyWidget()) {
        if (!proxy->isVisible() || !proxy->scene())
            return false;
        const QList<QGraphicsView*> views = proxy->scene()->views();
        return std::any_of(views.begin(), views.end(),
                           [](const QGraphicsView* v) { return isVisible(v); });
    }
    const QWindow* window = top->windowHandle();
    if (!window || !window->isVisible())
        return false;
    if (top->isMinimized() || window->visibility() == QWindow::Minimized)
        return false;
    if (!window->isExposed())
        return false;
    // Scrolled or clipped fully out of sight.
    return !view->visibleRegion().isEmpty();
}

void AnimationVisibilityMonitor::tick()
{
    if (!m_view)
        return;
    const bool visible = isVisible(m_view);
    // The events watched report every change but those of a view seen through a graphics
    // scene, which gets none of the scene's: only such a view is polled.
    const QWidget* top = m_view->window();
    const bool poll = top && top->graphicsProxyWidget();
    if (poll != m_polled) {
        m_polled = poll;
        if (poll) {
            tickerFor(m_interval)->add(this);
        } else {
            const auto found = tickers().find(m_interval.count());
            if (found != tickers().end() && found->second)
                found->second->remove(this);
        }
    }
    if (m_lastVisible == visible)
        return;
    m_lastVisible = visible;
    if (m_onChange)
        m_onChange(visible);
}
