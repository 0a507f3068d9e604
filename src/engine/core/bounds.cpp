/*
 * Tests, grows and transforms boxes held as a centre and half sizes; touching counts as inside.
 */
#include "engine/core/bounds.hpp"

namespace np {

bool Bounds::Contains(Vec3 p) const { return glm::all(glm::lessThanEqual(glm::abs(p - center), extents)); }

bool Bounds::Intersects(const Bounds& o) const {
  return glm::all(glm::lessThanEqual(glm::abs(center - o.center), extents + o.extents));
}

void Bounds::Encapsulate(Vec3 p) {
  const Vec3 lo = glm::min(min(), p), hi = glm::max(max(), p);
  center = (lo + hi) * 0.5f;
  extents = (hi - lo) * 0.5f;
}

Bounds Bounds::Transformed(const Mat4& m) const {
  const Vec3 c = Vec3(m * Vec4(center, 1));
  const glm::mat3 a(m);
  // Absolute values stop terms cancelling: extents of 1 turned 45 degrees need 1.41, not 0.
  const Vec3 e = glm::abs(a[0]) * extents.x + glm::abs(a[1]) * extents.y + glm::abs(a[2]) * extents.z;
  return {c, e};
}

}  // namespace np
