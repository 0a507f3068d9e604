// View-frustum tests against axis-aligned boxes.
#pragma once
#include "engine/render/mesh.hpp"

namespace np {

// The six planes of a view-projection matrix, normals pointing inwards.
struct Frustum {
  Vec4 planes[6];
  explicit Frustum(const Mat4& viewProj) {
    const Mat4 t = glm::transpose(viewProj);
    planes[0] = t[3] + t[0];
    planes[1] = t[3] - t[0];
    planes[2] = t[3] + t[1];
    planes[3] = t[3] - t[1];
    planes[4] = t[3] + t[2];
    planes[5] = t[3] - t[2];
  }
  bool Sees(const Bounds& b) const {
    for (const Vec4& p : planes) {
      const Vec3 n(p);
      if (glm::dot(n, b.center) + p.w + glm::dot(b.extents, glm::abs(n)) < 0) return false;
    }
    return true;
  }
};

}  // namespace np
