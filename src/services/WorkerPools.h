#pragma once

#include <QThreadPool>

#include <algorithm>

// Worker threads left idle this long end, so a quiet window holds no sleeping threads that the
// scheduler keeps accounting for; a later burst of work starts them again.
namespace WorkerPools {

inline constexpr int idleExpiryMs = 10'000;

// Gives the pool the idle expiry and keeps track of it, so that every pool set up this way
// takes a later change of the expiry (while it lives).
void expireIdleThreads(QThreadPool& pool);
// The expiry the pools set up by expireIdleThreads use now: idleExpiryMs unless changed.
int idleExpiry();
// Changes the expiry of every such pool alive and of those set up later; a test shortens it to
// see idle threads end without waiting for the real expiry.
void setIdleExpiry(int ms);

// Qt's image code cuts a large conversion or scaling into stretches for the global pool and
// waits for them on the drawing thread: each stretch wakes a thread, so a pool as wide as the
// machine wakes a dozen threads for every large picture drawn. A few are plenty for the sizes
// the app draws.
inline constexpr int imageThreads = 4;

inline void limitImageThreads(QThreadPool& pool)
{
    pool.setMaxThreadCount(std::min(pool.maxThreadCount(), imageThreads));
}

// A pool of the app's own (never the global pool, which the application waits for itself): its
// threads end when idle, and the quit waits for it. Made once and never deleted, so that it
// outlives every static its jobs touch; `maxThreads` 0 keeps Qt's default.
QThreadPool* makePool(int maxThreads = 0);

// At quit, after ShutdownFlag::requestStop(): waits for every pool made by makePool, all of them
// within `milliseconds` together. False when one was still busy then: its work must be abandoned
// (the app then ends without running its exit handlers), since the statics it uses are about to
// go. Work queued but not started still runs, and sees the flag.
bool waitForAll(int milliseconds);

// Blocking calls made outside the store's loads (the keychain, lookups the user starts, the
// header's fetches) run here and never on the global pool: filled with network waits, a small
// global pool would hold the drawing thread in the image code until one of them ends.
QThreadPool& blocking();

} // namespace WorkerPools
