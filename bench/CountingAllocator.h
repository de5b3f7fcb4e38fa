#pragma once
#include <cstdint>

namespace bench {

// Heap allocations made through operator new since the program started (every thread).
// bench/CountingAllocator.cpp replaces the global operator new of the benchmark program to
// count them.
uint64_t AllocationCount();

// While on, every allocation also writes its call stack to standard error (PlayBench turns
// it on for the counted frames when ZINDLE_ALLOC_STACKS is set).
void PrintAllocationStacks(bool on);

}  // namespace bench
