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

// One timer per interval, checking every monitor registered with it. It stops when its last
// monitor goes.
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
    tickerFor(m_interval)->add(this);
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
    QTimer::singleShot(0, this, &AnimationVisibilityMonitor::tick);
}

int AnimationVisibilityMonitor::sharedTimerCount()
{
    return int(std::count_if(tickers().begin(), tickers().end(),
                             [](const auto& entry) { return entry.second && entry.second->isActive(); }));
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
    if (m_lastVisible == visible)
        return;
    m_lastVisible = visible;
    if (m_onChange)
        m_onChange(visible);
}
