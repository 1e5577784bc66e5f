/*
 * Caps glibc's malloc arenas at two unless the environment sets them.
 */
#include "MallocArenas.h"

#include <QtGlobal>

#include <malloc.h>

void MallocArenas::limit()
{
    constexpr int arenas = 2;
    if (!qEnvironmentVariableIsSet("MALLOC_ARENA_MAX"))
        mallopt(M_ARENA_MAX, arenas);
}
