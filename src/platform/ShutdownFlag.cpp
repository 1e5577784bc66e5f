/*
 * Keeps two independent process-wide flags that go from false to true and are cleared only by the
 * reset for tests.
 */
#include "ShutdownFlag.h"

#include <atomic>

namespace {

std::atomic<bool> stopping{false};
std::atomic<bool> abandoned{false};

} // namespace

namespace ShutdownFlag {

void requestStop()
{
    // Relaxed order is enough: the flag publishes no other data.
    stopping.store(true, std::memory_order_relaxed);
}

bool stopRequested()
{
    return stopping.load(std::memory_order_relaxed);
}

void noteAbandonedWork()
{
    abandoned.store(true, std::memory_order_relaxed);
}

bool workWasAbandoned()
{
    return abandoned.load(std::memory_order_relaxed);
}

void resetForTesting()
{
    stopping.store(false);
    abandoned.store(false);
}

} // namespace ShutdownFlag
