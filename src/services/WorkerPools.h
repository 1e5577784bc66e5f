#pragma once

#include <QThreadPool>

#include <algorithm>

// Worker threads left idle this long end, so a quiet window holds no sleeping threads that the
// scheduler keeps accounting for; a later burst of work starts them again.
namespace WorkerPools {

inline constexpr int idleExpiryMs = 10'000;

inline void expireIdleThreads(QThreadPool& pool)
{
    pool.setExpiryTimeout(idleExpiryMs);
}

// Qt's image code cuts a large conversion or scaling into stretches for the global pool and
// waits for them on the drawing thread: each stretch wakes a thread, so a pool as wide as the
// machine wakes a dozen threads for every large picture drawn. A few are plenty for the sizes
// the app draws.
inline constexpr int imageThreads = 4;

inline void limitImageThreads(QThreadPool& pool)
{
    pool.setMaxThreadCount(std::min(pool.maxThreadCount(), imageThreads));
}

// Blocking calls made outside the store's loads (the keychain, lookups the user starts, the
// header's fetches) run here and never on the global pool: filled with network waits, a small
// global pool would hold the drawing thread in the image code until one of them ends.
inline QThreadPool& blocking()
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        expireIdleThreads(*p);
        return p;
    }();
    return *pool;
}

} // namespace WorkerPools
