// The benchmark program's global operator new and delete: malloc and free, with a count of
// allocations that PlayBench reads frame by frame.
#include "CountingAllocator.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
// Relaxed ordering is enough for the counter: only its total is read, and no other data is handed
// between threads through it.
std::atomic<uint64_t> g_allocations{0};
std::atomic<bool> g_printStacks{false};
thread_local bool t_inStackPrint = false;

// Writes the caller's stack to standard error, one frame a line; backtrace() may itself
// allocate on its first call, which the guard keeps from recursing.
void PrintStack(std::size_t size) {
    // A nested allocation made while printing is still counted, because Allocate adds to the total
    // before it comes here; only its stack is left out.
    if (t_inStackPrint) return;
    t_inStackPrint = true;
    void* frames[32];
    const int n = backtrace(frames, 32);
    char head[64];
    const int len = snprintf(head, sizeof head, "--- allocation of %zu bytes\n", size);
    // Formats on the stack and writes straight to descriptor 2, so that stdio needs no buffer from
    // the heap in the middle of an allocation.
    if (write(2, head, size_t(len)) < 0) {
    }
    // backtrace lists the innermost call first, so the two entries dropped are this function and
    // Allocate, as long as neither is inlined.
    backtrace_symbols_fd(frames + 2, n - 2, 2);
    t_inStackPrint = false;
}

// Counts the request before trying it, so a failed allocation is in the total too.
void* Allocate(std::size_t size, std::size_t align) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (g_printStacks.load(std::memory_order_relaxed)) PrintStack(size);
    // operator new must give a non-null pointer even for zero bytes, while malloc(0) may return
    // null, which would be thrown below as bad_alloc.
    if (size == 0) size = 1;
    // aligned_alloc takes a size that is a multiple of the alignment, hence the rounding up: 100
    // bytes at alignment 64 become 163 / 64 * 64 = 128.
    void* p = align > alignof(std::max_align_t)
                  ? std::aligned_alloc(align, (size + align - 1) / align * align)
                  : std::malloc(size);
    if (!p) throw std::bad_alloc();
    return p;
}
}  // namespace

namespace bench {
uint64_t AllocationCount() {
    return g_allocations.load(std::memory_order_relaxed);
}
void PrintAllocationStacks(bool on) {
    if (on && !t_inStackPrint) {
        void* warm[1];
        // With the guard up, an allocation made by the warm-up prints no stack, even if printing
        // is already on.
        t_inStackPrint = true;
        backtrace(warm, 1);  // loads the unwinder before the first counted allocation
        t_inStackPrint = false;
    }
    g_printStacks.store(on, std::memory_order_relaxed);
}
}  // namespace bench

void* operator new(std::size_t size) {
    return Allocate(size, alignof(std::max_align_t));
}
void* operator new[](std::size_t size) {
    return Allocate(size, alignof(std::max_align_t));
}
void* operator new(std::size_t size, std::align_val_t align) {
    return Allocate(size, std::size_t(align));
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return Allocate(size, std::size_t(align));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size, alignof(std::max_align_t));
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size, alignof(std::max_align_t));
    } catch (...) {
        return nullptr;
    }
}
// Memory from malloc and from aligned_alloc both goes back through free, so the sized and aligned
// forms below can ignore their extra arguments.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
