// An axis-aligned box in world or local space (renderer and collider bounds).
#pragma once
#include "engine/core/types.hpp"

namespace np {

struct Bounds {
  Vec3 center{0};
  Vec3 extents{0};  // half size

  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.0f; }
  bool Contains(Vec3 p) const;
  bool Intersects(const Bounds& o) const;
  void Encapsulate(Vec3 point);
  // The axis-aligned box around this box moved by a matrix.
  Bounds Transformed(const Mat4& m) const;
  static Bounds FromMinMax(Vec3 min, Vec3 max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }
};

}  // namespace np
