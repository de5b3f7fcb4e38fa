/*
 * Rotation and scalar helpers on top of glm, taking and returning angles in degrees. Normalized
 * turns a near-zero vector into exact zero, which the rotation builders test for, returning the
 * identity instead of working from a missing direction.
 */
#include "engine/system/Math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng::math {

glm::quat AngleAxis(float degrees, const glm::vec3& axis) {
    glm::vec3 n = Normalized(axis);
    if (n == glm::vec3(0)) return Identity();
    return glm::angleAxis(degrees * kDeg2Rad, n);
}

glm::quat Euler(const glm::vec3& d) {
    // The rightmost factor applies first: z, then x, then y. ToEuler's matrix terms depend on this
    // order.
    return AngleAxis(d.y, {0, 1, 0}) * AngleAxis(d.x, {1, 0, 0}) * AngleAxis(d.z, {0, 0, 1});
}

static float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    // fmod keeps the sign, so -90 stays -90 here and becomes 270.
    if (a < 0) a += 360.0f;
    if (a >= 360.0f) a = 0.0f;  // -tiny + 360 rounds to 360
    return a;
}

glm::vec3 ToEuler(const glm::quat& qIn) {
    glm::quat q = glm::normalize(qIn);
    glm::mat3 m = glm::mat3_cast(q);  // m[col][row]
    // R = Ry(b) Rx(a) Rz(c): R(1,2) = -sin a, R(0,2) = sin b cos a, R(2,2) = cos b cos a,
    // R(1,0) = cos a sin c, R(1,1) = cos a cos c.
    float r12 = m[2][1];
    float sa = std::clamp(-r12, -1.0f, 1.0f);
    float a, b, c;
    // Within about 0.08 degrees of straight up or down, y and z turn about the same axis and
    // cannot be told apart. z is set to 0 and y takes the whole turn.
    if (std::fabs(sa) > 0.999999f) {
        a = sa > 0 ? 90.0f : -90.0f;
        c = 0.0f;
        b = std::atan2(-m[0][2], m[0][0]) * kRad2Deg;  // R(2,0), R(0,0)
    } else {
        a = std::asin(sa) * kRad2Deg;
        b = std::atan2(m[2][0], m[2][2]) * kRad2Deg;
        c = std::atan2(m[0][1], m[1][1]) * kRad2Deg;
    }
    return {Wrap360(a), Wrap360(b), Wrap360(c)};
}

glm::quat SlerpUnclamped(const glm::quat& a, const glm::quat& b, float t) {
    float cosTheta = glm::dot(a, b);
    glm::quat bb = b;
    // A quaternion and its negation are the same rotation, so flipping one changes only the path.
    if (cosTheta < 0) {  // take the short way round
        bb = -b;
        cosTheta = -cosTheta;
    }
    // For nearly equal rotations the sine below approaches zero, so a normalised straight blend
    // replaces the division.
    if (cosTheta > 0.9995f) {
        glm::quat r = a + t * (bb - a);
        return glm::normalize(r);
    }
    float theta = std::acos(std::clamp(cosTheta, -1.0f, 1.0f));
    float s = std::sin(theta);
    return glm::normalize((std::sin((1 - t) * theta) / s) * a + (std::sin(t * theta) / s) * bb);
}

glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) {
    return SlerpUnclamped(a, b, Clamp01(t));
}

glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to) {
    glm::vec3 f = Normalized(from), t = Normalized(to);
    if (f == glm::vec3(0) || t == glm::vec3(0)) return Identity();
    float d = glm::dot(f, t);
    if (d >= 1.0f - 1e-6f) return Identity();
    // Opposite directions have no usable cross product. Any perpendicular axis serves for the half
    // turn; y is tried when f lies along x.
    if (d <= -1.0f + 1e-6f) {
        glm::vec3 axis = glm::cross(glm::vec3(1, 0, 0), f);
        if (glm::length(axis) < 1e-6f) axis = glm::cross(glm::vec3(0, 1, 0), f);
        return glm::angleAxis(kPi, glm::normalize(axis));
    }
    glm::vec3 axis = glm::cross(f, t);
    // Normalising (1 + cos, axis * sin) halves the angle: 90 degrees gives (1, 1) / sqrt 2, the
    // cosine and sine of 45.
    glm::quat q(1 + d, axis.x, axis.y, axis.z);
    return glm::normalize(q);
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    glm::vec3 z = Normalized(forward);
    if (z == glm::vec3(0)) return Identity();
    glm::vec3 x = glm::cross(up, z);
    // When up is parallel to forward another reference is needed; forward along z defeats this one
    // too and takes the x axis.
    if (glm::length(x) < 1e-6f) x = glm::cross(glm::vec3(0, 0, -1), z);
    if (glm::length(x) < 1e-6f) x = glm::vec3(1, 0, 0);
    x = glm::normalize(x);
    glm::vec3 y = glm::cross(z, x);
    glm::mat3 m(x, y, z);
    return glm::normalize(glm::quat_cast(m));
}

float Angle(const glm::quat& a, const glm::quat& b) {
    float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
    // The dot product is the cosine of half the angle, hence the doubling. Differences below
    // roughly 0.16 degrees read as 0.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

bool Approximately(float a, float b) {
    // This small floor lets two zeros pass the strict comparison.
    const float eps8 = 8.0f * std::numeric_limits<float>::denorm_min();
    return std::fabs(b - a) < std::max(std::max(std::fabs(a), std::fabs(b)) / 1000000.0f, eps8);
}

glm::vec3 Normalized(const glm::vec3& v) {
    float len = glm::length(v);
    return len > 0.00001f ? v / len : glm::vec3(0);
}
glm::vec2 Normalized(const glm::vec2& v) {
    float len = glm::length(v);
    return len > 0.00001f ? v / len : glm::vec2(0);
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
float Repeat(float t, float length) {
    return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}
float DeltaAngle(float current, float target) {
    // From 350 to 10, -340 wraps to 20; from 10 to 350, 340 becomes -20.
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

}  // namespace eng::math
