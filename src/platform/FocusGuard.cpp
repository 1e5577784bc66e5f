#include "FocusGuard.h"

#include <QGuiApplication>
#include <QTimer>

#include <memory>

namespace {

FocusGuard::Workspace& installedWorkspace()
{
    static FocusGuard::Workspace workspace;
    return workspace;
}

QWindow* activeWindow()
{
    if (const auto& query = installedWorkspace().activeWindow)
        return query();
    return QGuiApplication::focusWindow();
}

void activate(QWindow* window)
{
    if (const auto& bringBack = installedWorkspace().activate) {
        bringBack(window);
        return;
    }
    window->requestActivate();
}

struct Check {
    QPointer<QWindow> remembered;
    int counter = 0;
};

void scheduleCheck(std::shared_ptr<Check> check)
{
    QTimer::singleShot(FocusGuard::checkIntervalMs, qApp, [check] {
        ++check->counter;
        if (!check->remembered)
            return; // the window is gone: nothing to keep
        QWindow* now = activeWindow();
        if (!now) {
            // Activation went to something outside the application: take it back.
            activate(check->remembered);
            return;
        }
        if (now != check->remembered)
            return; // the user moved to another of our windows
        if (check->counter >= FocusGuard::maxChecks)
            return;
        scheduleCheck(check);
    });
}

} // namespace

void FocusGuard::restoringFocus(const std::function<void()>& action)
{
    QWindow* front = activeWindow();
    if (action)
        action();
    // Nothing of ours was in front, so there is nothing to keep there.
    if (!front || !qApp)
        return;
    auto check = std::make_shared<Check>();
    check->remembered = front;
    scheduleCheck(std::move(check));
}

void FocusGuard::setWorkspace(Workspace workspace)
{
    installedWorkspace() = std::move(workspace);
}
