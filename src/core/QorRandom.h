#pragma once
#include <vector>

// Shuffles on the runtime's random generator (eng::Random), so a seed reproduces them.
class QorRandom {
  public:
    // Fisher-Yates from the end: a[k] swaps with a[r], r uniform in 0..k.
    static void Shuffle(std::vector<int>& a);
    static void Shuffle(std::vector<bool>& a);
    // Shuffles each whole block of rangeSize consecutive entries by itself; a shorter rest
    // at the end stays as it is.
    static void ShuffleOnlyWithinTheRange(std::vector<int>& a, int rangeSize);
    static bool ArrayHas(const std::vector<int>& a, int t);
    // +1 or -1 with equal chance.
    static int Sign();
};
