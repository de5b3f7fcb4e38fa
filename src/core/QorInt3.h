#pragma once
#include <cstdint>

// Three signed integers held by value: a grid dimension (X, Y, Z) or grid coordinates.
struct QorInt3 {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;

    constexpr QorInt3() = default;
    constexpr QorInt3(int32_t ax, int32_t ay, int32_t az) : x(ax), y(ay), z(az) {}

    constexpr bool operator==(const QorInt3&) const = default;
    constexpr int32_t Volume() const { return x * y * z; }
};
