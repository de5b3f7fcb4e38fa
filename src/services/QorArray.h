#pragma once
#include <type_traits>
#include <vector>

// Element-wise helpers over arrays.
class QorArray {
  public:
    // A new array whose element i is func(array[i]).
    template <class T, class F>
    static auto Map(const std::vector<T>& array, F&& func) {
        std::vector<std::decay_t<std::invoke_result_t<F&, const T&>>> out;
        out.reserve(array.size());
        for (const auto& e : array) out.push_back(func(e));
        return out;
    }
    // Replaces each element by func(element), first to last.
    template <class T, class F>
    static void Apply(std::vector<T>& array, F&& func) {
        for (auto& e : array) e = func(e);
    }
};
