/*
 * Converts between Euler angles and quaternions, steps values towards a target and builds look
 * rotations. The functions keep no state, and degenerate input gets a fixed answer instead of a
 * division by zero.
 */
#include "engine/core/types.hpp"

#include <algorithm>
#include <cmath>

namespace np {

Quat QuatFromEuler(Vec3 d) {
  const Vec3 r = glm::radians(d);
  return glm::angleAxis(r.y, kUp) * glm::angleAxis(r.x, kRight) * glm::angleAxis(r.z, Vec3{0, 0, 1});
}

Vec3 EulerFromQuat(Quat q) {
  // Inverse of QuatFromEuler (Y * X * Z).
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // Rounding can push the sine just past 1, where asin would return NaN.
  const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx), y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Near 90 degrees of pitch, yaw and roll turn about the same axis, so yaw takes the whole
    // turn.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  Vec3 deg = glm::degrees(Vec3{x, y, z});
  for (int i = 0; i < 3; ++i)
    if (deg[i] < 0) deg[i] += 360.0f;
  return deg;
}

float AngleBetween(Quat a, Quat b) {
  // q and -q are the same rotation, hence the abs. The dot product is the cosine of half the
  // angle, so the result is doubled.
  const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return glm::degrees(2.0f * std::acos(d));
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
  const float angle = AngleBetween(from, to);
  if (angle <= 1e-4f || maxDegrees >= angle) return to;
  // With 90 degrees to go and a limit of 30, this slerps by 1/3.
  return glm::slerp(from, to, std::max(0.0f, maxDegrees) / angle);
}

Vec3 MoveTowards(Vec3 from, Vec3 to, float maxDistance) {
  const Vec3 d = to - from;
  const float len = glm::length(d);
  if (len <= maxDistance || len < 1e-7f) return to;
  return from + d / len * maxDistance;
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  if (glm::dot(forward, forward) < 1e-12f) return Quat{1, 0, 0, 0};
  const Vec3 f = glm::normalize(forward);
  Vec3 r = glm::cross(f, up);
  // When up is parallel to forward the cross product vanishes, so another axis stands in.
  if (glm::dot(r, r) < 1e-10f) r = glm::cross(f, std::abs(f.z) < 0.9f ? Vec3{0, 0, 1} : Vec3{1, 0, 0});
  r = glm::normalize(r);
  const Vec3 u = glm::cross(r, f);
  glm::mat3 m;
  m[0] = r;
  m[1] = u;
  m[2] = -f;
  return glm::normalize(glm::quat_cast(m));
}

}  // namespace np
