#include <gtest/gtest.h>

#include <memory>

#include "engine/system/AddressSanitizer.h"
#include "engine/system/BlockPool.h"
#include "engine/system/PoolAllocator.h"

namespace eng {
namespace {

// A freed block is handed out again for any size of its class, not for another class, and
// sizes over the largest class go to the heap and back.
TEST(BlockPoolTest, FreedBlocksComeBackForTheirSizeClassOnly) {
    void* a = BlockPool::Allocate(40);
    BlockPool::Free(a, 40);
    void* other = BlockPool::Allocate(200);  // another class: a fresh block
    EXPECT_NE(other, a);
    void* b = BlockPool::Allocate(33);  // 33 to 48 bytes share a's class
    EXPECT_EQ(b, a);
    void* c = BlockPool::Allocate(40);  // the list is empty again
    EXPECT_NE(c, a);
    for (auto [p, n] : {std::pair{b, size_t(33)}, {c, 40}, {other, 200}}) BlockPool::Free(p, n);

    void* big = BlockPool::Allocate(BlockPool::kLargest + 1);
    ASSERT_NE(big, nullptr);
    BlockPool::Free(big, BlockPool::kLargest + 1);
}

// Objects made through the allocator are whole and aligned, live as long as a shared
// pointer (or a weak one, for the count block) holds them, and their blocks are reused.
TEST(BlockPoolTest, SharedObjectsFromThePoolLiveAndReuseTheirBlocks) {
    struct Thing {
        double values[5];
        int id;
    };
    std::weak_ptr<Thing> watch;
    const Thing* first = nullptr;
    {
        auto t = std::allocate_shared<Thing>(PoolAllocator<Thing>(), Thing{{1, 2, 3, 4, 5}, 7});
        EXPECT_EQ(reinterpret_cast<uintptr_t>(t.get()) % alignof(Thing), 0u);
        EXPECT_EQ(t->id, 7);
        first = t.get();
        watch = t;
    }
    EXPECT_TRUE(watch.expired());
    watch.reset();  // the count block goes back now
    auto again = std::allocate_shared<Thing>(PoolAllocator<Thing>(), Thing{{}, 9});
    EXPECT_EQ(again.get(), first);
    EXPECT_EQ(again->id, 9);
}

#if defined(ZINDLE_ASAN)
// A kept block is poisoned past its link, so that a use after free is still caught in
// sanitizer builds.
TEST(BlockPoolTest, KeptBlocksArePoisonedUntilHandedOutAgain) {
    auto* p = static_cast<char*>(BlockPool::Allocate(64));
    BlockPool::Free(p, 64);
    EXPECT_TRUE(__asan_address_is_poisoned(p + sizeof(void*)));
    EXPECT_TRUE(__asan_address_is_poisoned(p + 63));
    auto* q = static_cast<char*>(BlockPool::Allocate(64));
    ASSERT_EQ(q, p);
    EXPECT_FALSE(__asan_address_is_poisoned(q + 63));
    BlockPool::Free(q, 64);
}
#endif

}  // namespace
}  // namespace eng
