#pragma once
#include <cstdint>

namespace eng {

// The game's one random generator. Unseeded it starts from the system's entropy; seeded,
// every sequence of draws is the same on every platform (own mapping, not <random>'s
// distributions, whose results differ between standard libraries).
class Random {
  public:
    static void Seed(uint64_t seed);
    static void Unseed();
    static int Range(int minInclusive, int maxExclusive);  // min when the range is empty
    static float Range(float minInclusive, float maxInclusive);
    static float Value();  // [0, 1], both ends included
    static uint64_t NextBits();
};

}  // namespace eng
