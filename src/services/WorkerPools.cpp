/*
 * Keeps one mutex-guarded registry with two lists: weakly held pools that take later expiry
 * changes, and owned pools that the quit waits for. makePool enters a pool in both, while
 * expireIdleThreads on its own enters it only in the first. blocking() gets its pool from
 * makePool, so waitForAll covers it once it has been made.
 */
#include "WorkerPools.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QPointer>

#include <vector>

namespace {

struct Registry {
    QMutex mutex;
    int expiry = WorkerPools::idleExpiryMs;
    std::vector<QPointer<QThreadPool>> pools;
    std::vector<QThreadPool*> owned; // made by makePool: never deleted
};

Registry& registry()
{
    static Registry* shared = new Registry; // outlives every pool, which may end at exit
    return *shared;
}

} // namespace

namespace WorkerPools {

void expireIdleThreads(QThreadPool& pool)
{
    Registry& r = registry();
    const QMutexLocker lock(&r.mutex);
    std::erase_if(r.pools, [](const QPointer<QThreadPool>& p) { return p.isNull(); });
    if (std::find(r.pools.begin(), r.pools.end(), &pool) == r.pools.end())
        r.pools.emplace_back(&pool);
    pool.setExpiryTimeout(r.expiry);
}

int idleExpiry()
{
    Registry& r = registry();
    const QMutexLocker lock(&r.mutex);
    return r.expiry;
}

void setIdleExpiry(int ms)
{
    Registry& r = registry();
    const QMutexLocker lock(&r.mutex);
    r.expiry = ms;
    for (const QPointer<QThreadPool>& pool : r.pools)
        if (pool)
            pool->setExpiryTimeout(ms);
}

QThreadPool* makePool(int maxThreads)
{
    auto* pool = new QThreadPool;
    if (maxThreads > 0)
        pool->setMaxThreadCount(maxThreads);
    expireIdleThreads(*pool);
    // Locked only here, after expireIdleThreads has released the same mutex: QMutex is not
    // recursive, so holding it across that call would deadlock.
    Registry& r = registry();
    const QMutexLocker lock(&r.mutex);
    r.owned.push_back(pool);
    return pool;
}

bool waitForAll(int milliseconds)
{
    // Copied so that the wait runs without the lock and jobs can still reach the registry.
    std::vector<QThreadPool*> owned;
    {
        Registry& r = registry();
        const QMutexLocker lock(&r.mutex);
        owned = r.owned;
    }
    // One deadline for all: the quit waits for the slowest pool, not for their sum.
    const QDeadlineTimer deadline(milliseconds);
    bool idle = true;
    // The wait stands left of &&, so later pools are still waited for after one has timed out.
    for (QThreadPool* pool : owned)
        idle = pool->waitForDone(int(deadline.remainingTime())) && idle;
    return idle;
}

QThreadPool& blocking()
{
    static QThreadPool* const pool = makePool();
    return *pool;
}

} // namespace WorkerPools
