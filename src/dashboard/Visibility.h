#pragma once

#include <QObject>
#include <QRectF>
#include <QSet>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <vector>

// Which widgets the user can see, and whether anybody can see the window at all: the store
// loads only visible widgets, and nothing while it is paused.
namespace Visibility {

// Tiles this close above or below the visible area count as visible, so that they have data
// by the time they scroll in.
inline constexpr qreal margin = 140;
// A burst of scroll or resize events gives one evaluation this long after the last.
inline constexpr int debounceMs = 120;

// The visible part of the board grown by the margin at the top and the bottom.
QRectF testRect(const QRectF& visible);

// One grid's tiles: where the grid sits in the scrolled document and the frame of each tile
// in the grid's own coordinates, as its last layout placed it.
struct GridFrames {
    QPointF origin;
    std::vector<std::pair<QUuid, QRectF>> frames;
};

// The widgets whose tiles meet the grown visible rectangle (document coordinates); those in
// `inSightOnly` only when their tiles meet the visible rectangle itself.
QSet<QUuid> visibleWidgets(const QRectF& visible, const std::vector<GridFrames>& grids,
                           const QSet<QUuid>& inSightOnly = {});

// What the pause rule looks at.
struct WindowState {
    bool applicationActive = true;
    bool visible = true;
    bool minimized = false;
    bool exposed = true; // some of it is on screen, not covered or on another workspace
};

// Paused while the application is inactive or the window cannot be seen.
bool shouldPause(const WindowState& state);

// Applies a pause decision to a store: nothing when it already is so; a store that resumes
// ticks at once so that its due loads start without waiting for the next second. True when
// the store changed.
template <class Store> bool applyPause(Store& store, bool paused)
{
    if (store.isPaused() == paused)
        return false;
    store.setPaused(paused);
    if (!paused)
        store.tick();
    return true;
}

// Runs an action once, `debounceMs` after the last request.
class Debouncer : public QObject {
    Q_OBJECT
public:
    explicit Debouncer(std::function<void()> action, int delayMs = debounceMs,
                       QObject* parent = nullptr);

    // Replaces any pending request.
    void schedule();
    void cancel();
    bool isPending() const { return m_timer.isActive(); }

private:
    std::function<void()> m_action;
    QTimer m_timer;
};

} // namespace Visibility
