#pragma once

#include <QImage>

#include <functional>
#include <memory>

// A picture drawn from plain values (sizes, colours, bytes, images; never a widget or a
// QPixmap), started on a worker as soon as those values are known, so that the paint that needs
// it finds it drawn rather than drawing it on the main thread.
//
// The paint takes it: drawn, as it is; being drawn, once the worker is through, which is no
// later than drawing it there would be; not begun, it is drawn right there and the worker skips
// it. Dropping one that has not begun cancels it; one being drawn ends on the worker and its
// picture is thrown away, for the work holds nothing of its owner. The application's end waits
// for the work under way.
class PendingArt {
public:
    using Draw = std::function<QImage()>;
    // Pictures are a few milliseconds of work each, and only a handful are started at once:
    // a few threads of their own, so that they never hold up the global pool that the main
    // thread's large fills are cut up for.
    static constexpr int workerThreads = 3;

    PendingArt() = default;
    // Queues `draw` on the pictures' worker threads.
    static PendingArt start(Draw draw);
    PendingArt(PendingArt&& other) noexcept = default;
    PendingArt& operator=(PendingArt&& other) noexcept;
    PendingArt(const PendingArt&) = delete;
    PendingArt& operator=(const PendingArt&) = delete;
    ~PendingArt();

    // Started and not yet taken or dropped.
    bool isPending() const { return bool(m_state); }
    // The picture, drawn here if the worker has not begun it; null when nothing is pending.
    // Leaves nothing pending.
    QImage take();
    void drop();

    // Lets go of a large picture on a worker: giving back its pages to the system takes a
    // while, which the main thread need not wait for.
    static void release(QImage&& image);

    // For tests: waits until the worker threads have nothing queued or under way.
    static void waitForWorkers();

private:
    struct State;
    std::shared_ptr<State> m_state;
};
