#pragma once
#define GLM_FORCE_SILENT_WARNINGS
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

// Geometry conventions: x right, y up, z forward; unit quaternions, Hamilton product,
// angles in degrees at this interface. Euler (x, y, z) applies z first, then x, then y:
// q = yaw(y) * pitch(x) * roll(z).
namespace math {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

glm::quat Euler(const glm::vec3& degrees);
inline glm::quat Euler(float x, float y, float z) {
    return Euler(glm::vec3(x, y, z));
}
// Each angle in [0, 360); the pitch is taken in [-90, 90] before wrapping.
glm::vec3 ToEuler(const glm::quat& q);
glm::quat AngleAxis(float degrees, const glm::vec3& axis);
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);  // t clamped to [0, 1]
glm::quat SlerpUnclamped(const glm::quat& a, const glm::quat& b, float t);
glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to);
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));
float Angle(const glm::quat& a, const glm::quat& b);  // degrees between two rotations
inline glm::quat Identity() {
    return glm::quat(1, 0, 0, 0);
}

// |b - a| < max(max(|a|, |b|) / 1e6, 8 * smallest positive float)
bool Approximately(float a, float b);
// v / |v| when |v| > 0.00001, else zero.
glm::vec3 Normalized(const glm::vec3& v);
glm::vec2 Normalized(const glm::vec2& v);

float Clamp01(float v);
float Lerp(float a, float b, float t);  // t clamped
float Repeat(float t, float length);
float DeltaAngle(float current, float target);  // shortest signed difference, degrees

}  // namespace math
}  // namespace eng
