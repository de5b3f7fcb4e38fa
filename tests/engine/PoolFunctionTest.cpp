#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/system/BlockPool.h"
#include "engine/system/PoolFunction.h"

namespace eng {
namespace {

// What a tween's callback slot relies on: emptiness as std::function has it (an empty
// std::function or a null pointer leaves the slot empty), copies with closures of their
// own, moves that leave the source empty, and captures released when the slot is.
TEST(PoolFunctionTest, BehavesAsAFunctionSlot) {
    PoolFunction<void()> none, fromNull(nullptr), fromEmpty(std::function<void()>{});
    void (*nullPointer)() = nullptr;
    PoolFunction<void()> fromNullPointer(nullPointer);
    EXPECT_FALSE(none);
    EXPECT_FALSE(fromNull);
    EXPECT_FALSE(fromEmpty);
    EXPECT_FALSE(fromNullPointer);

    auto held = std::make_shared<int>(0);
    std::string big(64, 'x');  // a capture well past std::function's room in place
    PoolFunction<int(int)> add([held, big, count = 0](int v) mutable {
        *held += v;
        return ++count + int(big.size());
    });
    ASSERT_TRUE(add);
    EXPECT_EQ(add(2), 65);
    PoolFunction<int(int)> copy = add;  // its own closure: its own count
    EXPECT_EQ(copy(3), 66);
    EXPECT_EQ(add(1), 66);
    EXPECT_EQ(*held, 6);
    EXPECT_EQ(held.use_count(), 3);

    PoolFunction<int(int)> moved = std::move(add);
    EXPECT_FALSE(add);  // NOLINT(bugprone-use-after-move): moving empties the source
    EXPECT_EQ(moved(0), 67);
    copy = nullptr;
    moved = PoolFunction<int(int)>();
    EXPECT_EQ(held.use_count(), 1);  // every closure gone, and its captures with it

    // Through a std::function holding a callable: called as it is.
    PoolFunction<int(int)> wrapped(std::function<int(int)>([](int v) { return v * 2; }));
    EXPECT_EQ(wrapped(21), 42);
}

// The closure lives in the pool and goes back to it with the slot: once play has made a
// callback of each size, making more does not reach the heap.
TEST(PoolFunctionTest, ClosuresLiveInThePoolAndGoBackToIt) {
    struct Closure {
        double values[6];
        void operator()() const {}
    };
    void* probe = BlockPool::Allocate(sizeof(Closure));
    BlockPool::Free(probe, sizeof(Closure));
    {
        PoolFunction<void()> f(Closure{});  // takes the block just freed
        void* other = BlockPool::Allocate(sizeof(Closure));
        EXPECT_NE(other, probe);
        BlockPool::Free(other, sizeof(Closure));
    }
    void* back = BlockPool::Allocate(sizeof(Closure));
    EXPECT_EQ(back, probe);  // f gave it back
    BlockPool::Free(back, sizeof(Closure));
}

}  // namespace
}  // namespace eng
