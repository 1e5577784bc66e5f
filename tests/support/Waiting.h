#pragma once

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFuture>
#include <QFutureWatcher>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <functional>

// Waiting without sleeping: between two looks at the condition the event loop blocks until
// something happens (a posted result, a timer, a socket, a process) and is woken at the
// deadline at the latest. Work on another thread that changes the condition without posting
// an event calls wake().
namespace Waiting {

// Runs the event loop until `done` holds; false when it still does not at the deadline.
inline bool until(const std::function<bool()>& done, int timeoutMs = 5000)
{
    if (done())
        return true;
    const QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
    QTimer alarm;
    alarm.setSingleShot(true);
    alarm.setTimerType(Qt::PreciseTimer);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // A timer may fire a little early: the alarm is set again for what is left.
        if (!alarm.isActive())
            alarm.start(int(std::max<qint64>(1, deadline.remainingTime())));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Runs the event loop until the future has finished; the watcher's news of it wakes the wait.
template <class T> bool untilFinished(const QFuture<T>& future, int timeoutMs = 5000)
{
    QFutureWatcher<T> watcher;
    watcher.setFuture(future);
    return until([&] { return future.isFinished(); }, timeoutMs);
}

// Runs the event loop for this long, for timer-driven code whose next steps are due within
// it: the loop waits for those timers, never in fixed steps.
inline void runFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// For a condition another thread makes true without any event to wake this one: looks again
// at once (giving the processor up in between) until it holds or the deadline passes.
inline bool spinUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::yieldCurrentThread();
    }
    return true;
}

// Delivers every event already posted, then returns: what a finished worker handed to the
// main thread has arrived once this returns.
inline void deliverPosted()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Wakes a main thread that waits in until(); callable from any thread. A wake that comes
// before the wait is kept, so it is never lost.
inline void wake()
{
    auto* application = QCoreApplication::instance();
    if (!application)
        return;
    if (auto* dispatcher = QAbstractEventDispatcher::instance(application->thread()))
        dispatcher->wakeUp();
}

} // namespace Waiting
