#pragma once

#include <QtGlobal>

// How the C library's allocator keeps memory for this process.
namespace MallocTuning {

// Call first in main, before any thread starts. glibc gives each thread that allocates a heap
// of its own (up to eight per core), and each heap keeps what its thread freed: the pool
// threads that each parsed an answer or decoded a picture now and then left megabytes spread
// over a dozen heaps. Two heaps hold the same work. And blocks of 128 kB and more (pictures,
// answers being read) are always mapped on their own and given back when freed, instead of
// the threshold rising to the largest block freed so far, after which such blocks stay in the
// heaps. A MALLOC_ARENA_MAX or MALLOC_MMAP_THRESHOLD_ set in the environment stands.
void apply();

// Call once the values built from a large input (an answer's document tree, a calendar's
// components) are freed. They were made of many small blocks, which the heaps keep for reuse
// when they are freed: what one large answer took would stay with the process for good. This
// hands the free pages of every heap back to the system when the input was large enough to
// leave many (a megabyte or more); smaller ones cost nothing.
void releaseAfter(qint64 inputBytes);

} // namespace MallocTuning
