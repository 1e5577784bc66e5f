#pragma once

#include <QThreadPool>

// Worker threads left idle this long end, so a quiet window holds no sleeping threads that the
// scheduler keeps accounting for; a later burst of work starts them again.
namespace WorkerPools {

inline constexpr int idleExpiryMs = 10'000;

inline void expireIdleThreads(QThreadPool& pool)
{
    pool.setExpiryTimeout(idleExpiryMs);
}

} // namespace WorkerPools
