#include "WorkerPools.h"

#include <QMutex>
#include <QPointer>

#include <vector>

namespace {

struct Registry {
    QMutex mutex;
    int expiry = WorkerPools::idleExpiryMs;
    std::vector<QPointer<QThreadPool>> pools;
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

QThreadPool& blocking()
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        expireIdleThreads(*p);
        return p;
    }();
    return *pool;
}

} // namespace WorkerPools
