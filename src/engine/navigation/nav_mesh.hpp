// The navigation mesh: paths and position queries for gameplay code, and the surface component
// that builds the mesh from the scene's static walkable geometry.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/types.hpp"

namespace np {

enum class NavMeshPathStatus { Complete, Partial, Invalid };

// A path as a list of corners from the start to the end point.
class NavMeshPath {
 public:
  NavMeshPathStatus status = NavMeshPathStatus::Invalid;
  std::vector<Vec3> corners;

  void Clear() {
    status = NavMeshPathStatus::Invalid;
    corners.clear();
  }
  float Length() const;
};

struct NavMeshHit {
  Vec3 position{0};
  float distance = 0;
  bool hit = false;
};

class NavMesh {
 public:
  // How far off the mesh a target may be and still be snapped to it.
  static constexpr float kSnapHorizontal = 0.5f;
  static constexpr float kSnapVertical = 1.0f;

  static bool IsBuilt();
  // The nearest point on the mesh within maxDistance of source.
  static bool SamplePosition(Vec3 source, NavMeshHit* hit, float maxDistance);
  // A path between two points; both are snapped to the mesh first (about 1 m vertically). A
  // path that cannot reach the target ends as near to it as possible and is Partial; Invalid
  // when either end is off the mesh.
  static bool CalculatePath(Vec3 from, Vec3 to, NavMeshPath& path);
  // Walks the mesh surface from source towards target; answers true and the stopping point when
  // an edge of the mesh is met first.
  static bool Raycast(Vec3 source, Vec3 target, NavMeshHit* hit);
};

// Builds the scene's navigation mesh on Start (or when Build is called) from the solid colliders
// without a rigid body whose layer is in the mask. One surface per scene.
class NavMeshSurface : public Component {
 public:
  float _agentRadius = 0.3f;
  float _agentHeight = 1.6f;
  float _agentClimb = 0.35f;     // highest step an agent walks up
  float _agentMaxSlope = 45.0f;  // degrees
  float _cellSize = 0.1f;        // horizontal voxel size
  float _cellHeight = 0.05f;
  int _tileSize = 64;            // cells per tile side
  int _layerMask = -1;           // layers whose colliders are walkable geometry (-1: all)
  bool _buildOnStart = true;
  // A baked mesh, relative to the generated assets folder; used when present and still matching
  // the scene's geometry, written after a build otherwise. Empty: always build.
  std::string _cacheFile;

  // Builds (or rebuilds) the mesh now; answers whether a mesh with at least one polygon exists.
  bool Build();
  bool IsBuilt() const;
  // Milliseconds the last build took, and whether it came from the cache file.
  double lastBuildMilliseconds() const { return lastBuildMs_; }
  bool lastBuildFromCache() const { return lastFromCache_; }

  void Start() override;
  void OnDestroy() override;

 private:
  double lastBuildMs_ = 0;
  bool lastFromCache_ = false;
};

}  // namespace np
