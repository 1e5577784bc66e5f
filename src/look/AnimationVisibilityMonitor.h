#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

// Watches one view and reports whether it can be seen, so that animated views stop drawing
// while hidden. The view counts as visible when it is shown in a window that is visible, not
// minimised and exposed, and part of it lies in the window's visible area. The first check
// (at construction) always reports; later checks report changes only. The owner keeps the
// monitor; the monitor does not keep the view.
class AnimationVisibilityMonitor : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultInterval{750};

    AnimationVisibilityMonitor(QWidget* view, std::function<void(bool)> onChange,
                               std::chrono::milliseconds interval = defaultInterval,
                               QObject* parent = nullptr);

    std::optional<bool> lastVisible() const { return m_lastVisible; }

    // Whether the view can be seen now.
    static bool isVisible(const QWidget* view);

private:
    void start(std::chrono::milliseconds interval);
    void tick();

    QPointer<QWidget> m_view;
    QTimer m_timer;
    std::optional<bool> m_lastVisible;
    std::function<void(bool)> m_onChange;
};
