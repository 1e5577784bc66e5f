/*
 * Sets glibc's allocator limits at startup and trims its heaps after large inputs.
 */
#include "MallocTuning.h"

#include <malloc.h>

void MallocTuning::apply()
{
    constexpr int arenas = 2;
    constexpr int mappedFrom = 128 * 1024; // glibc's own starting threshold, held there
    if (!qEnvironmentVariableIsSet("MALLOC_ARENA_MAX"))
        mallopt(M_ARENA_MAX, arenas);
    // Setting the threshold, even to its starting value, switches off glibc's automatic raising of
    // it.
    if (!qEnvironmentVariableIsSet("MALLOC_MMAP_THRESHOLD_"))
        mallopt(M_MMAP_THRESHOLD, mappedFrom);
}

void MallocTuning::releaseAfter(qint64 inputBytes)
{
    constexpr qint64 large = 1024 * 1024;
    if (inputBytes >= large)
        malloc_trim(0);
}
