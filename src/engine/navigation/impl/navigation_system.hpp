// The navigation world over Recast and Detour: a tiled mesh kept in a tile cache so that
// obstacles can carve it, path queries, and a crowd that moves the agents. Engine-internal.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>

#include "engine/core/world.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/navigation/impl/floor_heights.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"

namespace np {

// Triangles gathered from the scene, in world space.
struct NavGeometry {
  std::vector<float> vertices;  // x, y, z
  std::vector<int> triangles;   // three indices each
  float bmin[3] = {0, 0, 0}, bmax[3] = {0, 0, 0};
  void AddBox(const Mat4& toWorld, Vec3 center, Vec3 size);
  void AddTriangle(Vec3 a, Vec3 b, Vec3 c);
  bool empty() const { return triangles.empty(); }
};

class NavigationSystem : public EngineSystem {
 public:
  explicit NavigationSystem(World& world);
  ~NavigationSystem() override;

  static NavigationSystem& Get() { return World::Current().GetSystem<NavigationSystem>(); }
  static NavigationSystem* Find() {
    World* w = World::TryCurrent();
    return w ? w->FindSystem<NavigationSystem>() : nullptr;
  }

  // Agents move after every Update, before animation.
  void AfterUpdate() override;
  int Order() const override { return 50; }

  struct Settings {
    float agentRadius, agentHeight, agentClimb, agentMaxSlope, cellSize, cellHeight;
    int tileSize;
    uint32_t layerMask;
    float maxWorldSize = 1000.0f;  // metres across; wider geometry is refused
  };
  static NavGeometry CollectGeometry(World& world, uint32_t layerMask);
  // What a baked mesh is keyed by: the triangles, the settings and the file format. Hashing is a
  // single pass over the triangles, far cheaper than building.
  static uint64_t BakeKey(const NavGeometry& geometry, const Settings& settings);

  // How the last Build used its baked file.
  enum class Baked { NotAsked, Loaded, Missing, Stale, Damaged };
  struct BakeFiles {
    std::string read;   // a baked mesh to load when its key matches (empty: none)
    std::string write;  // where to write the mesh after building it (empty: nowhere)
  };
  // Loads the baked mesh or builds from the geometry; answers whether any polygon came out.
  // `problem` says what was wrong with a damaged file.
  bool Build(const NavGeometry& geometry, const Settings& settings, const BakeFiles& files, Baked* baked,
             std::string* problem);
  void Clear();
  bool built() const { return navMesh_ != nullptr && polygonCount_ > 0; }
  const NavMeshSurface* owner() const { return owner_; }
  void SetOwner(const NavMeshSurface* s) { owner_ = s; }

  // Queries.
  bool Snap(Vec3 p, Vec3 halfExtents, dtPolyRef& ref, Vec3& onMesh);
  bool CalculatePath(Vec3 from, Vec3 to, NavMeshPath& path);
  bool SamplePosition(Vec3 source, float maxDistance, NavMeshHit& hit);
  bool Raycast(Vec3 source, Vec3 target, NavMeshHit& hit);

  // Agents.
  void AddAgent(NavMeshAgent& a);
  void RemoveAgent(NavMeshAgent& a);
  bool SetDestination(NavMeshAgent& a, Vec3 target);
  bool SetPath(NavMeshAgent& a, const NavMeshPath& path);
  void ResetPath(NavMeshAgent& a);
  bool Warp(NavMeshAgent& a, Vec3 position);
  void SetStopped(NavMeshAgent& a, bool stopped);
  bool HasPath(const NavMeshAgent& a) const;
  NavMeshPathStatus PathStatus(const NavMeshAgent& a) const;
  float RemainingDistance(const NavMeshAgent& a);
  Vec3 Velocity(const NavMeshAgent& a) const;
  Vec3 DesiredVelocity(const NavMeshAgent& a) const;
  Vec3 SteeringTarget(const NavMeshAgent& a) const;
  bool OnMesh(const NavMeshAgent& a) const { return a.slot_ >= 0 && agents_[static_cast<size_t>(a.slot_)].crowdIndex >= 0; }

  // Obstacles.
  void AddObstacle(NavMeshObstacle& o);
  void RemoveObstacle(NavMeshObstacle& o);
  // Applies pending carving now.
  void FlushObstacles();

  size_t polygonCount() const { return polygonCount_; }

 private:
  struct AgentState {
    NavMeshAgent* agent = nullptr;
    int crowdIndex = -1;
    bool hasPath = false;
    bool arrived = false;
    NavMeshPathStatus status = NavMeshPathStatus::Invalid;
    Vec3 pathEnd{0};
    uint32_t transformVersion = 0;
    Vec3 placedPosition{0};  // where the agent last put its transform
    float speed = -1, accel = -1, radius = -1, height = -1;
    int priority = -1;
    Vec3 stallFrom{0};        // where the agent stood when it last made headway
    float stalledFor = 0;     // seconds since, pressing on
    float steerFreeFor = 0;   // seconds left following the path without steering
  };
  AgentState* StateOf(const NavMeshAgent& a);
  const AgentState* StateOf(const NavMeshAgent& a) const;
  bool Place(AgentState& s, Vec3 position);
  void Unplace(AgentState& s);
  void UpdateParams(AgentState& s, bool force);
  void SteerFreeWhenStalled(AgentState& s, float dt);
  void CarveObstacle(NavMeshObstacle& o);
  void RebuildCrowd();
  void CountPolygons();
  // Where an agent at this point of the mesh stands: on the face of the geometry under it.
  Vec3 OnFloor(Vec3 onMesh) const;

  World& world_;
  dtNavMesh* navMesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  dtTileCache* tileCache_ = nullptr;
  dtCrowd* crowd_ = nullptr;
  std::unique_ptr<struct dtTileCacheAlloc> alloc_;
  std::unique_ptr<struct dtTileCacheCompressor> compressor_;
  std::unique_ptr<struct dtTileCacheMeshProcess> process_;
  dtQueryFilter filter_;
  Settings settings_{};
  const NavMeshSurface* owner_ = nullptr;
  size_t polygonCount_ = 0;
  FloorHeights floor_;
  bool obstaclesPending_ = false;

  std::vector<AgentState> agents_;
  std::vector<NavMeshObstacle*> obstacles_;
};

}  // namespace np
