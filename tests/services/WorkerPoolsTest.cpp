#include "services/WorkerPools.h"

#include "Waiting.h"

#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace {

// Puts the real expiry back whatever the test does.
struct ShortExpiry {
    explicit ShortExpiry(int ms) { WorkerPools::setIdleExpiry(ms); }
    ~ShortExpiry() { WorkerPools::setIdleExpiry(WorkerPools::idleExpiryMs); }
};

} // namespace

TEST(WorkerPools, IdleThreadsOfEveryPoolEnd)
{
    QThreadPool own;
    WorkerPools::expireIdleThreads(own);
    WorkerPools::expireIdleThreads(*QThreadPool::globalInstance());
    const struct {
        const char* name;
        std::function<QThreadPool&()> pool;
    } cases[] = {
        {"blocking", []() -> QThreadPool& { return WorkerPools::blocking(); }},
        {"global", []() -> QThreadPool& { return *QThreadPool::globalInstance(); }},
        {"a pool of its own", [&own]() -> QThreadPool& { return own; }},
    };
    // Set after the pools were set up: the change must reach pools that already exist.
    const ShortExpiry expiry(20);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QSemaphore started, watched;
        std::atomic<QThread*> worker = nullptr;
        c.pool().start([&] {
            worker = QThread::currentThread();
            started.release();
            watched.acquire(); // held until the test listens for the end
        });
        started.acquire();
        QThread* thread = worker;
        ASSERT_NE(thread, nullptr);
        // Queued to this thread, so that the news of the end wakes the wait.
        QObject receiver;
        bool ended = false;
        QObject::connect(thread, &QThread::finished, &receiver, [&ended] { ended = true; });
        watched.release();
        // A generous limit for a thread that ends 20 ms after its task, and well short of the real
        // expiry, which a pool that missed the change would keep.
        EXPECT_TRUE(Waiting::until([&] { return ended; }, 5'000));
        EXPECT_EQ(c.pool().activeThreadCount(), 0);
    }
}

TEST(WorkerPools, ThePoolsKeepTheRealExpiryUnlessChanged)
{
    QThreadPool later;
    WorkerPools::expireIdleThreads(later);
    EXPECT_EQ(later.expiryTimeout(), WorkerPools::idleExpiryMs);
    EXPECT_EQ(WorkerPools::blocking().expiryTimeout(), WorkerPools::idleExpiryMs);
}
