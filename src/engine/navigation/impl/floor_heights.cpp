#include "engine/navigation/impl/floor_heights.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/navigation/impl/navigation_system.hpp"

namespace np {

namespace {
// How far outside a face a point may lie and still count as on it: closes the seams between
// neighbouring faces.
constexpr float kSeam = 1e-3f;
// The grid never has more than this many cells along a side, however wide the world.
constexpr int kMaxCellsAcross = 256;

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

void FloorHeights::Clear() {
  faces_.clear();
  cellStart_.clear();
  cellFaces_.clear();
  columns_ = rows_ = 0;
}

void FloorHeights::Build(const NavGeometry& g, float maxSlope) {
  Clear();
  const float walkable = std::cos(glm::radians(std::clamp(maxSlope, 0.0f, 89.0f)));
  // Each kept face's box on the plan: x and z from, x and z to.
  std::vector<std::array<float, 4>> boxes;
  for (size_t t = 0; t + 2 < g.triangles.size(); t += 3) {
    Vec3 v[3];
    for (size_t k = 0; k < 3; ++k) {
      const size_t i = static_cast<size_t>(g.triangles[t + k]) * 3;
      v[k] = Vec3(g.vertices[i], g.vertices[i + 1], g.vertices[i + 2]);
    }
    if (!Finite(v[0]) || !Finite(v[1]) || !Finite(v[2])) continue;
    // The same normal and test as the mesh builder's: the geometry is wound for it.
    const Vec3 cross = glm::cross(v[1] - v[0], v[2] - v[0]);
    const float length = glm::length(cross);
    if (!(length > 0) || !(cross.y / length > walkable)) continue;
    Face f{};
    for (int k = 0; k < 3; ++k) {
      const Vec3 a = v[k], b = v[(k + 1) % 3], c = v[(k + 2) % 3];
      const float ex = b.x - a.x, ez = b.z - a.z, side = std::sqrt(ex * ex + ez * ez);
      float nx = side > 0 ? -ez / side : 0, nz = side > 0 ? ex / side : 0;
      if (nx * (c.x - a.x) + nz * (c.z - a.z) < 0) nx = -nx, nz = -nz;  // towards the far corner
      f.edge[k][0] = nx;
      f.edge[k][1] = nz;
      f.edge[k][2] = nx * a.x + nz * a.z;
    }
    f.x = v[0].x;
    f.y = v[0].y;
    f.z = v[0].z;
    f.dx = -cross.x / cross.y;
    f.dz = -cross.z / cross.y;
    faces_.push_back(f);
    boxes.push_back({std::min({v[0].x, v[1].x, v[2].x}), std::min({v[0].z, v[1].z, v[2].z}),
                     std::max({v[0].x, v[1].x, v[2].x}), std::max({v[0].z, v[1].z, v[2].z})});
  }
  if (faces_.empty()) return;

  float lo[2] = {boxes[0][0], boxes[0][1]}, hi[2] = {boxes[0][2], boxes[0][3]};
  for (const auto& b : boxes) {
    lo[0] = std::min(lo[0], b[0]);
    lo[1] = std::min(lo[1], b[1]);
    hi[0] = std::max(hi[0], b[2]);
    hi[1] = std::max(hi[1], b[3]);
  }
  cell_ = std::max({1.0f, (hi[0] - lo[0]) / kMaxCellsAcross, (hi[1] - lo[1]) / kMaxCellsAcross});
  originX_ = lo[0];
  originZ_ = lo[1];
  columns_ = std::min(kMaxCellsAcross, static_cast<int>((hi[0] - lo[0]) / cell_) + 1);
  rows_ = std::min(kMaxCellsAcross, static_cast<int>((hi[1] - lo[1]) / cell_) + 1);
  // The cells a box touches, widened by the seam so a point just off a face still finds it.
  auto cells = [&](const std::array<float, 4>& b, auto&& visit) {
    const auto column = [&](float x) { return std::clamp(static_cast<int>((x - originX_) / cell_), 0, columns_ - 1); };
    const auto row = [&](float z) { return std::clamp(static_cast<int>((z - originZ_) / cell_), 0, rows_ - 1); };
    for (int iz = row(b[1] - kSeam); iz <= row(b[3] + kSeam); ++iz)
      for (int ix = column(b[0] - kSeam); ix <= column(b[2] + kSeam); ++ix) visit(static_cast<size_t>(iz * columns_ + ix));
  };
  // Counted first, then filled.
  cellStart_.assign(static_cast<size_t>(columns_ * rows_) + 1, 0);
  for (const auto& b : boxes) cells(b, [&](size_t c) { ++cellStart_[c + 1]; });
  for (size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
  cellFaces_.resize(static_cast<size_t>(cellStart_.back()));
  std::vector<int> fill(cellStart_.begin(), cellStart_.end() - 1);
  for (size_t i = 0; i < boxes.size(); ++i)
    cells(boxes[i], [&](size_t c) { cellFaces_[static_cast<size_t>(fill[c]++)] = static_cast<int>(i); });
}

int FloorHeights::CellIndex(float x, float z) const {
  const float cx = (x - originX_) / cell_, cz = (z - originZ_) / cell_;
  // Compared before converting: a point far off (or not a number) is in no cell.
  if (!(cx >= 0 && cx < static_cast<float>(columns_) && cz >= 0 && cz < static_cast<float>(rows_))) return -1;
  return static_cast<int>(cz) * columns_ + static_cast<int>(cx);
}

std::optional<float> FloorHeights::Under(Vec3 p, float above, float below) const {
  const int cell = CellIndex(p.x, p.z);
  if (cell < 0) return std::nullopt;
  std::optional<float> best;
  for (int i = cellStart_[static_cast<size_t>(cell)]; i < cellStart_[static_cast<size_t>(cell) + 1]; ++i) {
    const Face& f = faces_[static_cast<size_t>(cellFaces_[static_cast<size_t>(i)])];
    bool inside = true;
    for (const auto& e : f.edge) inside = inside && e[0] * p.x + e[1] * p.z - e[2] >= -kSeam;
    if (!inside) continue;
    const float y = f.y + f.dx * (p.x - f.x) + f.dz * (p.z - f.z);
    if (y < p.y - below || y > p.y + above) continue;
    if (!best || y > *best) best = y;
  }
  return best;
}

}  // namespace np
