#pragma once
#include <cstdint>

namespace bench {

// Heap allocations made through operator new since the program started (every thread).
// bench/CountingAllocator.cpp replaces the global operator new of the benchmark program to
// count them.
uint64_t AllocationCount();

}  // namespace bench
