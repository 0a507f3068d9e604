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
// With a cache file, the mesh baked by the build (nightpaw-navbake) is loaded instead, when it was
// made from the same triangles and settings; when it was not (data edited since the last build),
// or the file is missing or damaged, a warning names the scene and the mesh is built here.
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
  // The widest walkable world a mesh is built for, in metres: geometry spread wider (a stray
  // collider far away, a runaway scale) is refused before anything is allocated.
  float _maxWorldSize = 1000.0f;
  bool _buildOnStart = true;
  // The baked mesh, asset-relative; the build bakes it into its generated folder, so this is
  // "navmesh/<Scene>.nav". Empty: always build.
  std::string _cacheFile;

  // Loads the baked mesh or builds (or rebuilds) the mesh now; answers whether a mesh with at
  // least one polygon exists.
  bool Build();
  bool IsBuilt() const;
  // Milliseconds the last build took, whether it came from the baked file, and the key of the
  // geometry and settings it was made from.
  double lastBuildMilliseconds() const { return lastBuildMs_; }
  bool lastBuildFromCache() const { return lastFromCache_; }
  uint64_t geometryKey() const { return geometryKey_; }

  // The bake step of the build: while a folder is set, every surface with a cache file builds
  // its mesh and writes it to <folder>/<cache file>, never reading one. Empty: play as usual.
  static void SetBakeFolder(std::string folder);

  void Start() override;
  void OnDestroy() override;

 private:
  std::string Where() const;

  double lastBuildMs_ = 0;
  bool lastFromCache_ = false;
  uint64_t geometryKey_ = 0;
};

}  // namespace np
