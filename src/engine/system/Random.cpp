/*
 * Every draw advances one 256-bit state held per context, so a result depends on the seed and on
 * how many draws came before it. Integer ranges use the top 32 bits of a draw and Value the top
 * 24; float ranges scale Value.
 */
#include "engine/system/Random.h"

#include <random>

#include "engine/system/ContextValue.h"

namespace eng {
namespace {
// xoshiro256** seeded through splitmix64
struct Gen {
    // Must not be all zero, or every draw would be zero. Seeding through SplitMix prevents that,
    // even for seed 0.
    uint64_t s[4];
    static uint64_t SplitMix(uint64_t& x) {
        uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    void Seed(uint64_t seed) {
        // SplitMix advances `seed` by reference, so each word gets a different value.
        for (auto& v : s) v = SplitMix(seed);
    }
    static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    uint64_t Next() {
        uint64_t result = Rotl(s[1] * 5, 7) * 9;
        uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 45);
        return result;
    }
};
// In the current context; each context starts unseeded, from the system's entropy.
ContextValue<Gen> g_gen([] {
    auto g = std::make_shared<Gen>();
    std::random_device rd;
    g->Seed((uint64_t(rd()) << 32) ^ rd());
    return g;
});
Gen& G() {
    return g_gen.Get();
}
}  // namespace

void Random::Seed(uint64_t seed) {
    G().Seed(seed);
}
void Random::Unseed() {
    std::random_device rd;
    G().Seed((uint64_t(rd()) << 32) ^ rd());
}
uint64_t Random::NextBits() {
    return G().Next();
}

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty range draws nothing, so it does not move the sequence on.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first, since the span from INT_MIN to INT_MAX does not fit an int.
    uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(minInclusive));
    // multiply-shift maps 32 random bits onto the span without modulo bias worth noting
    uint64_t r = (G().Next() >> 32) * span >> 32;
    // For Range(1, 7) the span is 6, and random bits of 0x80000000 give r = 3 and so 4. r stays
    // below the span, so maxExclusive is never returned.
    return int(int64_t(minInclusive) + int64_t(r));
}

float Random::Value() {
    // 24 bits fit a float exactly; the largest, 2^24 - 1, divides to exactly 1.
    return float(G().Next() >> 40) / float((1u << 24) - 1);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

}  // namespace eng
