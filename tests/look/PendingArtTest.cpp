#include "look/PendingArt.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

// Holds every worker thread until let go, so that work started meanwhile stays queued.
class Workers {
public:
    Workers()
    {
        for (int i = 0; i < PendingArt::workerThreads; ++i)
            m_held.push_back(PendingArt::start([this] {
                std::unique_lock lock(m_mutex);
                ++m_waiting;
                m_changed.notify_all();
                m_changed.wait(lock, [this] { return m_free; });
                return QImage();
            }));
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_waiting == PendingArt::workerThreads; });
    }
    ~Workers() { letGo(); }
    void letGo()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_free = true;
        }
        m_changed.notify_all();
        m_held.clear();
        PendingArt::waitForWorkers();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_waiting = 0;
    bool m_free = false;
    std::vector<PendingArt> m_held;
};

QImage picture(QColor color)
{
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

} // namespace

// Drawn by the worker before it is taken: the worker's picture.
TEST(PendingArt, TakesWhatTheWorkerDrew)
{
    std::atomic<QThread*> drewOn = nullptr;
    PendingArt art = PendingArt::start([&] {
        drewOn = QThread::currentThread();
        return picture(Qt::red);
    });
    EXPECT_TRUE(art.isPending());
    PendingArt::waitForWorkers();
    EXPECT_EQ(art.take(), picture(Qt::red));
    EXPECT_FALSE(art.isPending());
    EXPECT_NE(drewOn.load(), QThread::currentThread());
    EXPECT_TRUE(art.take().isNull()); // taken once
}

// Not begun when the paint needs it: drawn right there, and never again by the worker.
TEST(PendingArt, NotBegunItIsDrawnWhereItIsTaken)
{
    std::atomic<int> draws = 0;
    std::atomic<QThread*> drewOn = nullptr;
    Workers workers;
    PendingArt art = PendingArt::start([&] {
        ++draws;
        drewOn = QThread::currentThread();
        return picture(Qt::blue);
    });
    EXPECT_EQ(art.take(), picture(Qt::blue));
    EXPECT_EQ(drewOn.load(), QThread::currentThread());
    workers.letGo();
    EXPECT_EQ(draws.load(), 1);
}

// Dropped before it begins, it is never drawn; dropped while drawn, its picture is thrown
// away on the worker and nothing of its owner is touched.
TEST(PendingArt, DroppedItIsNotDrawnOrItsPictureIsThrownAway)
{
    std::atomic<int> draws = 0;
    {
        Workers workers;
        PendingArt art = PendingArt::start([&] {
            ++draws;
            return picture(Qt::green);
        });
        art.drop();
        EXPECT_FALSE(art.isPending());
    }
    EXPECT_EQ(draws.load(), 0);

    std::mutex mutex;
    std::condition_variable changed;
    bool begun = false, finish = false;
    {
        auto owner = std::make_unique<PendingArt>(PendingArt::start([&] {
            std::unique_lock lock(mutex);
            begun = true;
            changed.notify_all();
            changed.wait(lock, [&] { return finish; });
            return picture(Qt::yellow);
        }));
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return begun; });
        lock.unlock();
        owner.reset(); // the owner goes while its picture is drawn
    }
    {
        const std::lock_guard lock(mutex);
        finish = true;
    }
    changed.notify_all();
    PendingArt::waitForWorkers();
}
