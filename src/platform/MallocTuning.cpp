#include "MallocTuning.h"

#include <QtGlobal>

#include <malloc.h>

void MallocTuning::apply()
{
    constexpr int arenas = 2;
    if (!qEnvironmentVariableIsSet("MALLOC_ARENA_MAX"))
        mallopt(M_ARENA_MAX, arenas);
}
