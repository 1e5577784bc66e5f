#pragma once

// How many heaps the C library's allocator keeps for the threads of this process.
namespace MallocArenas {

// Call first in main, before any thread starts. glibc gives each thread that allocates a heap
// of its own (up to eight per core), and each heap keeps what its thread freed: the pool
// threads that each parsed an answer or decoded a picture now and then left megabytes spread
// over a dozen heaps. Two heaps hold the same work. A MALLOC_ARENA_MAX set in the environment
// stands.
void limit();

} // namespace MallocArenas
