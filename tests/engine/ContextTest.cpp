/*
 * Checks that values belonging to an engine context, such as the screen size, the platform, the
 * key-value store and the ContextValue globals declared here, are separate in a nested context.
 * Constructing a Context makes it the current one, and its end hands that role back to the one
 * outside. The tests run inside an outer context that is already there, so what they change in it
 * stays until they undo it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/store/KeyValueStore.h"
#include "engine/system/Context.h"
#include "engine/system/ContextValue.h"
#include "engine/system/Platform.h"
#include "engine/system/Random.h"
#include "engine/system/Screen.h"

namespace {

std::vector<std::string> g_ended;

// Says when its context destroys it.
struct Noted {
    std::string name = "noted";
    ~Noted() { g_ended.push_back(name); }
};

eng::ContextValue<int> g_counter(41);
eng::ContextValue<Noted> g_first;
// The object is built in place inside the shared_ptr, so no temporary copy adds its name to
// g_ended a second time.
eng::ContextValue<Noted> g_second([] {
    auto n = std::make_shared<Noted>();
    n->name = "second";
    return n;
});

TEST(Context, EachContextStartsFromTheDefaultsAndTheOuterOneComesBack) {
    g_counter.Get() = 7;
    eng::Screen::SetSize(100, 200);
    eng::Platform::SetCurrent(eng::RuntimePlatform::Android);
    eng::Context* outer = &eng::Context::Current();
    {
        eng::Context inner;
        EXPECT_EQ(&eng::Context::Current(), &inner);
        EXPECT_EQ(*g_counter, 41);
        EXPECT_EQ(eng::Screen::Width(), 1080);
        EXPECT_EQ(eng::Platform::Current(), eng::RuntimePlatform::Headless);
        eng::KeyValueStore::Current().SetInt("inner", 1);
        g_counter.Get() = 8;
    }
    EXPECT_EQ(&eng::Context::Current(), outer);
    EXPECT_EQ(*g_counter, 7);
    EXPECT_EQ(eng::Screen::Width(), 100);
    EXPECT_EQ(eng::Platform::Current(), eng::RuntimePlatform::Android);
    EXPECT_FALSE(eng::KeyValueStore::Current().HasKey("inner"));
    // These settings were made in the outer context, which outlives this test, so they are put
    // back for later ones.
    eng::Platform::Reset();
    eng::Screen::SetSize(1080, 1920);
}

TEST(Context, ValuesGoWithTheirContextNewestFirst) {
    g_ended.clear();
    {
        eng::Context c;
        // A value is made on its first Get, so g_second is the older one here and goes last.
        g_second.Get();
        g_first.Get();
        EXPECT_EQ(c.ValueCount(), 2u);
        EXPECT_TRUE(g_ended.empty());
    }
    EXPECT_EQ(g_ended, (std::vector<std::string>{"noted", "second"}));
}

TEST(Context, SeededRandomIsTheSameInEveryContext) {
    std::vector<int> draws[2];
    for (auto& d : draws) {
        eng::Context c;
        eng::Random::Seed(3);
        for (int i = 0; i < 8; ++i) d.push_back(eng::Random::Range(0, 1000));
    }
    EXPECT_EQ(draws[0], draws[1]);
}

// A context that ends out of turn leaves the chain without taking the others with it.
TEST(Context, OneEndingOutOfTurnLeavesTheChain) {
    eng::Context* outer = &eng::Context::Current();
    auto a = std::make_unique<eng::Context>();
    auto b = std::make_unique<eng::Context>();
    g_counter.Get() = 1;  // b's
    // The context that b was opened inside ends first; b's own end must then lead to outer and not
    // to a.
    a.reset();
    EXPECT_EQ(&eng::Context::Current(), b.get());
    EXPECT_EQ(*g_counter, 1);
    b.reset();
    EXPECT_EQ(&eng::Context::Current(), outer);
}

}  // namespace
