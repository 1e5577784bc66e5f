#include "services/WorkerPools.h"

#include "platform/ShutdownFlag.h"

#include "Waiting.h"

#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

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

namespace {

// Back to a running app whatever the test does.
struct Quitting {
    Quitting() { ShutdownFlag::requestStop(); }
    ~Quitting() { ShutdownFlag::resetForTesting(); }
};

} // namespace

// The quit waits for the app's pools, started and queued work alike, and says when one was
// still busy at the end of the wait, so that its work is abandoned rather than run under the
// exit handlers.
TEST(WorkerPools, TheQuitWaitsForEveryPoolOfTheAppAndSaysWhenOneStaysBusy)
{
    QThreadPool* narrow = WorkerPools::makePool(1);
    QThreadPool* wide = WorkerPools::makePool();
    EXPECT_EQ(narrow->maxThreadCount(), 1);
    EXPECT_EQ(narrow->expiryTimeout(), WorkerPools::idleExpiry());

    // Work that looks at the flag between its steps ends once the quit begins; the job queued
    // behind it on the one-thread pool runs then, and sees the flag at once. Each step is a wait
    // for the next word from the test, which comes with the quit.
    std::mutex mutex;
    std::condition_variable word;
    std::atomic<int> ran = 0;
    QSemaphore started;
    const auto stepwise = [&] {
        started.release();
        std::unique_lock lock(mutex);
        word.wait(lock, [] { return ShutdownFlag::stopRequested(); });
        ++ran;
    };
    narrow->start(stepwise);
    narrow->start(stepwise);
    WorkerPools::blocking().start(stepwise);
    started.acquire(2);
    {
        const Quitting quitting;
        {
            // Taken once, so that a job between its look at the flag and its wait hears this.
            const std::lock_guard lock(mutex);
        }
        word.notify_all();
        EXPECT_TRUE(WorkerPools::waitForAll(5'000));
    }
    EXPECT_EQ(ran, 3);
    for (QThreadPool* pool : {narrow, wide, &WorkerPools::blocking()})
        EXPECT_EQ(pool->activeThreadCount(), 0);

    // Work that doesn't: the wait ends at its limit and says so.
    QSemaphore stuck, release;
    wide->start([&] {
        stuck.release();
        release.acquire();
    });
    stuck.acquire();
    {
        const Quitting quitting;
        EXPECT_FALSE(WorkerPools::waitForAll(50));
    }
    release.release();
    EXPECT_TRUE(WorkerPools::waitForAll(5'000));
}
