// The engine's basic value types.
#pragma once
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace np {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  friend constexpr bool operator==(const Color&, const Color&) = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  Vec4 ToVec4() const { return {r, g, b, a}; }
};

// World axes. Right-handed, Y up; an object's forward is its -Z axis.
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kForward{0, 0, -1};

// Euler angles in degrees, applied roll (Z), then pitch (X), then yaw (Y).
Quat QuatFromEuler(Vec3 degrees);
Vec3 EulerFromQuat(Quat q);

// Turns `from` towards `to` by at most maxDegrees.
Quat RotateTowards(Quat from, Quat to, float maxDegrees);
// Angle in degrees between two orientations.
float AngleBetween(Quat a, Quat b);
// Moves `from` straight towards `to` by at most maxDistance.
Vec3 MoveTowards(Vec3 from, Vec3 to, float maxDistance);
// A rotation whose forward is `forward` and whose up is as close to `up` as possible.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);

}  // namespace np
