#pragma once

#include <QPointer>
#include <QWindow>

#include <functional>

// Runs a music-player command and keeps Vantobel's window in front: when the window loses
// activation within about half a second of the command, and no other window of ours took it,
// the window is activated again, once. Other applications are left alone: players under
// MPRIS control are not raised by their commands, and a window we cannot name is treated as
// the player's. Main thread only.
class FocusGuard {
public:
    FocusGuard() = delete;

    static void restoringFocus(const std::function<void()>& action);

    // What the guard asks of the window system; tests install their own.
    struct Workspace {
        std::function<QWindow*()> activeWindow; // our active window, null when none is
        std::function<void(QWindow*)> activate; // brings our window back to the front
    };
    static void setWorkspace(Workspace workspace); // empty members: the application's own

    // Checks run this often, at most this many times.
    static constexpr int checkIntervalMs = 50;
    static constexpr int maxChecks = 10;
};
