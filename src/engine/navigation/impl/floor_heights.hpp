// The heights of the walkable faces a navigation mesh was built from, found by place on the floor
// plan. The mesh is voxelised: it lies up to a height cell above the floor and cuts straight
// across the nosings of a flight of stairs; agents stand on these faces instead. Engine-internal.
#pragma once
#include <optional>
#include <vector>

#include "engine/core/types.hpp"

namespace np {

struct NavGeometry;

class FloorHeights {
 public:
  // Keeps the faces of the geometry that face up and are no steeper than maxSlope degrees (the
  // faces the mesh builder counts as walkable).
  void Build(const NavGeometry& geometry, float maxSlope);
  void Clear();
  bool empty() const { return faces_.empty(); }

  // The highest kept face over (p.x, p.z) from p.y - below to p.y + above; none when no face is
  // there (off the geometry, or only on the far side of the span).
  std::optional<float> Under(Vec3 p, float above, float below) const;

 private:
  struct Face {
    float edge[3][3];  // inward unit normal (x, z) and offset of each side on the floor plan
    float x, y, z;     // a corner
    float dx, dz;      // the height's slope along x and z
  };
  int CellIndex(float x, float z) const;

  std::vector<Face> faces_;
  // The faces over each cell of a grid laid over the floor plan, cell after cell.
  std::vector<int> cellStart_;
  std::vector<int> cellFaces_;
  float originX_ = 0, originZ_ = 0, cell_ = 1;
  int columns_ = 0, rows_ = 0;
};

}  // namespace np
