#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

// Watches one view and reports whether it can be seen, so that animated views stop drawing
// while hidden. The view counts as visible when it is shown in a window that is visible, not
// minimised and exposed, and part of it lies in the window's visible area. The first check
// (at construction) always reports; later checks report changes only. The owner keeps the
// monitor; the monitor does not keep the view.
//
// A view is checked again when something that can reveal or hide it happens to it or an
// ancestor (shown, hidden, moved, resized, scrolled, reparented, its window exposed, covered,
// minimised or restored), so an idle board wakes for none of its monitors. Only a view drawn
// into a graphics scene (a kiosk panel), which gets none of the scene's events, is polled, from
// one timer shared by every such monitor with the same interval.
class AnimationVisibilityMonitor : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultInterval{750};

    AnimationVisibilityMonitor(QWidget* view, std::function<void(bool)> onChange,
                               std::chrono::milliseconds interval = defaultInterval,
                               QObject* parent = nullptr);
    ~AnimationVisibilityMonitor() override;

    std::optional<bool> lastVisible() const { return m_lastVisible; }

    // Checks at once (a view just shown or hidden need not wait for the next round), and once
    // more when the events already posted (layout, exposure) have been handled.
    void recheck();

    // Whether the view can be seen now.
    static bool isVisible(const QWidget* view);

    // How many shared timers run now (one per interval with a polled view), for tests.
    static int sharedTimerCount();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class SharedVisibilityTicker;
    void tick();
    void watchAncestors();
    void scheduleCheck();

    std::vector<QPointer<QObject>> m_watched;
    bool m_checkPending = false;
    bool m_polled = false;

    QPointer<QWidget> m_view;
    std::chrono::milliseconds m_interval;
    std::optional<bool> m_lastVisible;
    std::function<void(bool)> m_onChange;
};
