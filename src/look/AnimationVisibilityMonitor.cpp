#include "AnimationVisibilityMonitor.h"

#include <QWindow>

AnimationVisibilityMonitor::AnimationVisibilityMonitor(QWidget* view,
                                                       std::function<void(bool)> onChange,
                                                       std::chrono::milliseconds interval,
                                                       QObject* parent)
    : QObject(parent), m_view(view), m_onChange(std::move(onChange))
{
    start(interval);
}

void AnimationVisibilityMonitor::start(std::chrono::milliseconds interval)
{
    m_timer.setInterval(interval);
    connect(&m_timer, &QTimer::timeout, this, &AnimationVisibilityMonitor::tick);
    m_timer.start();
    tick();
}

bool AnimationVisibilityMonitor::isVisible(const QWidget* view)
{
    if (!view || !view->isVisible())
        return false;
    const QWidget* top = view->window();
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
