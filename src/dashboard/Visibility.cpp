/*
 * Selects the tiles near enough to the viewport to need data, decides when the window counts as
 * out of sight, and merges bursts of requests into one delayed action.
 */
#include "Visibility.h"

namespace Visibility {

QRectF testRect(const QRectF& visible)
{
    return visible.adjusted(0, -margin, 0, margin);
}

QSet<QUuid> visibleWidgets(const QRectF& visible, const std::vector<GridFrames>& grids,
                           const QSet<QUuid>& inSightOnly)
{
    const QRectF test = testRect(visible);
    QSet<QUuid> ids;
    for (const GridFrames& grid : grids) {
        for (const auto& [id, frame] : grid.frames) {
            const QRectF placed = frame.translated(grid.origin);
            // An in-sight-only tile 100 below the viewport is left out, while an ordinary one
            // there still falls inside the margin of 140.
            if (placed.intersects(inSightOnly.contains(id) ? visible : test))
                ids.insert(id);
        }
    }
    return ids;
}

bool shouldPause(const WindowState& state)
{
    const bool hidden = !state.visible || state.minimized || !state.exposed;
    return !state.applicationActive || hidden;
}

Debouncer::Debouncer(std::function<void()> action, int delayMs, QObject* parent)
    : QObject(parent), m_action(std::move(action))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(delayMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_action)
            m_action();
    });
}

void Debouncer::schedule()
{
    // Starting a running timer begins its interval again, so the latest request sets the delay.
    m_timer.start();
}

void Debouncer::cancel()
{
    m_timer.stop();
}

} // namespace Visibility
