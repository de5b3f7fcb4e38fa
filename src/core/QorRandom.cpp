#include "core/QorRandom.h"

#include <utility>

#include "engine/system/Random.h"

namespace {
template <class V>
void ShuffleSpan(V& a, int first, int last) {
    for (int k = last; k > first; --k) {
        int r = eng::Random::Range(first, k + 1);
        if (r != k) {
            // A copy of the value: for the packed bool array `auto` would hold a reference
            // into the array and the swap would duplicate one entry.
            const typename V::value_type tmp = a[k];
            a[k] = a[r];
            a[r] = tmp;
        }
    }
}
}  // namespace

void QorRandom::Shuffle(std::vector<int>& a) {
    ShuffleSpan(a, 0, int(a.size()) - 1);
}

void QorRandom::Shuffle(std::vector<bool>& a) {
    ShuffleSpan(a, 0, int(a.size()) - 1);
}

void QorRandom::ShuffleOnlyWithinTheRange(std::vector<int>& a, int rangeSize) {
    if (rangeSize <= 0) return;
    const int blocks = int(a.size()) / rangeSize;
    for (int b = 0; b < blocks; ++b) ShuffleSpan(a, b * rangeSize, b * rangeSize + rangeSize - 1);
}

bool QorRandom::ArrayHas(const std::vector<int>& a, int t) {
    for (int v : a)
        if (v == t) return true;
    return false;
}

int QorRandom::Sign() {
    return eng::Random::Range(0, 2) == 0 ? 1 : -1;
}
