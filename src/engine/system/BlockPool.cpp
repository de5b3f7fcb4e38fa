#include "engine/system/BlockPool.h"

#include <new>

#include "engine/system/AddressSanitizer.h"

#if defined(ZINDLE_ASAN)
#define ZINDLE_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define ZINDLE_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define ZINDLE_POISON(p, n) ((void)(p), (void)(n))
#define ZINDLE_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace eng {
namespace {

constexpr std::size_t kClasses = BlockPool::kLargest / BlockPool::kGranule;

// The kept blocks of each size class, linked through their first bytes.
struct FreeBlock {
    FreeBlock* next;
};
FreeBlock* g_free[kClasses] = {};

std::size_t ClassOf(std::size_t size) {
    return size == 0 ? 0 : (size - 1) / BlockPool::kGranule;
}

}  // namespace

void* BlockPool::Allocate(std::size_t size) {
    if (size > kLargest) return ::operator new(size);
    const std::size_t c = ClassOf(size);
    const std::size_t bytes = (c + 1) * kGranule;
    if (FreeBlock* b = g_free[c]) {
        ZINDLE_UNPOISON(b + 1, bytes - sizeof(FreeBlock));
        g_free[c] = b->next;
        return b;
    }
    return ::operator new(bytes);
}

void BlockPool::Free(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (size > kLargest) {
        ::operator delete(block);
        return;
    }
    const std::size_t c = ClassOf(size);
    auto* b = static_cast<FreeBlock*>(block);
    b->next = g_free[c];
    g_free[c] = b;
    // The link stays readable: the leak checker follows it (it reads no poisoned bytes), so
    // that kept blocks count as reachable.
    ZINDLE_POISON(b + 1, (c + 1) * kGranule - sizeof(FreeBlock));
}

}  // namespace eng
