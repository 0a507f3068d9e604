// The navigation components and the NavMesh facade: the component side of the navigation world.
#include <chrono>
#include <cstdlib>

#include "engine/core/log.hpp"
#include "engine/navigation/impl/navigation_system.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "engine/core/scene.hpp"
#include "engine/scene/field_codecs.hpp"
#include "engine/scene/registry.hpp"

namespace np {

// Sums the straight segments between corners: (0,0,0), (3,0,0), (3,0,4) gives 3 + 4 = 7. A path
// with no corners or just one has length 0.
float NavMeshPath::Length() const {
  float total = 0;
  for (size_t i = 1; i < corners.size(); ++i) total += glm::length(corners[i] - corners[i - 1]);
  return total;
}

namespace {
// May answer null, so callers test it. Code that has to have the system, such as Build and the
// OnEnable methods, goes through World::GetSystem instead.
NavigationSystem* Nav() { return NavigationSystem::Find(); }
}  // namespace

bool NavMesh::IsBuilt() {
  NavigationSystem* n = Nav();
  return n && n->built();
}

bool NavMesh::SamplePosition(Vec3 source, NavMeshHit* hit, float maxDistance) {
  NavMeshHit h;
  NavigationSystem* n = Nav();
  const bool found = n && n->SamplePosition(source, maxDistance, h);
  // Written on failure too: without a navigation system the caller gets a default hit, not its old
  // contents.
  if (hit) *hit = h;
  return found;
}

bool NavMesh::CalculatePath(Vec3 from, Vec3 to, NavMeshPath& path) {
  // Cleared first, so a missing system leaves an empty path rather than the caller's previous one.
  path.Clear();
  NavigationSystem* n = Nav();
  return n && n->CalculatePath(from, to, path);
}

// Answers true when something blocks the line. False is also the answer when there is no
// navigation system, so it does not by itself prove that the way is clear.
bool NavMesh::Raycast(Vec3 source, Vec3 target, NavMeshHit* hit) {
  NavMeshHit h;
  NavigationSystem* n = Nav();
  const bool blocked = n && n->Raycast(source, target, h);
  if (hit) *hit = h;
  return blocked;
}

// ---- NavMeshSurface ----------------------------------------------------------------------------

void NavMeshSurface::Start() {
  if (_buildOnStart) Build();
}

namespace {
// One folder shared by all surfaces. While it is empty, Build reads baked files; once it is set,
// Build writes them there instead, so it has to be set before the surfaces build.
std::string& BakeFolder() {
  static std::string folder;
  return folder;
}
}  // namespace

void NavMeshSurface::SetBakeFolder(std::string folder) { BakeFolder() = std::move(folder); }

std::string NavMeshSurface::Where() const {
  const Scene* scene = gameObject().scene();
  return "NavMeshSurface on \"" + gameObject().name() + "\" in scene \"" + (scene ? scene->name() : std::string()) + "\"";
}

// Collects the geometry, picks at most one bake file to read or write, and lets the navigation
// system build or load the mesh. Problems with the bake file are logged but do not stop the build;
// the result tells only whether the system ended up with a usable mesh.
bool NavMeshSurface::Build() {
  const auto begin = std::chrono::steady_clock::now();
  World& world = World::Current();
  NavigationSystem& nav = world.GetSystem<NavigationSystem>();
  const uint32_t mask = static_cast<uint32_t>(_layerMask);
  const NavGeometry geometry = NavigationSystem::CollectGeometry(world, mask);
  // Filled by position, so the order here must match the members of Settings.
  NavigationSystem::Settings s{_agentRadius, _agentHeight, _agentClimb, _agentMaxSlope,
                               _cellSize,    _cellHeight,  _tileSize,   mask, _maxWorldSize};
  geometryKey_ = NavigationSystem::BakeKey(geometry, s);
  NavigationSystem::BakeFiles files;
  bool readBake = false;
  if (!_cacheFile.empty()) {
    // Any two dots in a row are refused, even inside a name such as a..b. The file paths then stay
    // unset and the build goes on without a bake.
    if (_cacheFile.find("..") != std::string::npos || _cacheFile.front() == '/')
      Log::Error(Where(), ": cache file \"", _cacheFile,
                 "\" must be a plain path inside the generated assets folder; building without it");
    else if (!BakeFolder().empty())
      files.write = BakeFolder() + "/" + _cacheFile;
    else {
      files.read = Assets::Resolve(_cacheFile);
      readBake = true;
    }
  }
  NavigationSystem::Baked baked = NavigationSystem::Baked::NotAsked;
  std::string problem;
  const bool ok = nav.Build(geometry, s, files, &baked, &problem);
  // The latest surface to build takes over the mesh, even if its build failed. An earlier surface
  // then answers false from IsBuilt and leaves the mesh alone when destroyed.
  nav.SetOwner(this);
  lastFromCache_ = baked == NavigationSystem::Baked::Loaded;
  lastBuildMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
  // With nothing to walk on there is nothing to bake either.
  const bool missing = readBake && !geometry.empty() && (files.read.empty() || baked == NavigationSystem::Baked::Missing);
  if (missing)
    Log::Warning(Where(), ": no baked navigation mesh \"", _cacheFile, "\"; building it now (the build bakes it)");
  else if (baked == NavigationSystem::Baked::Stale)
    Log::Warning(Where(), ": the baked navigation mesh \"", _cacheFile,
                 "\" was made from other geometry or settings; building it now (rebuild to bake it again)");
  else if (baked == NavigationSystem::Baked::Damaged)
    Log::Warning(Where(), ": the baked navigation mesh \"", _cacheFile, "\" is damaged (", problem,
                 "); building it now");
  if (!ok) Log::Warning(Where(), ": the navigation mesh has no polygons");
  return ok;
}

bool NavMeshSurface::IsBuilt() const {
  NavigationSystem* n = Nav();
  return n && n->owner() == this && n->built();
}

void NavMeshSurface::OnDestroy() {
  // Only the owner clears the mesh; otherwise destroying an old surface would wipe one built later
  // by another.
  if (NavigationSystem* n = Nav(); n && n->owner() == this) {
    n->Clear();
    n->SetOwner(nullptr);
  }
}

// ---- NavMeshAgent ------------------------------------------------------------------------------

NavMeshAgent::~NavMeshAgent() {
  // A slot of 0 or more means the agent is still registered, and the system must not keep a
  // reference to a destroyed agent. The lookup allows for the system having gone first.
  if (slot_ >= 0)
    if (NavigationSystem* n = Nav()) n->RemoveAgent(*this);
}

void NavMeshAgent::OnEnable() { World::Current().GetSystem<NavigationSystem>().AddAgent(*this); }

void NavMeshAgent::OnDisable() {
  if (NavigationSystem* n = Nav()) n->RemoveAgent(*this);
}

// On a disabled agent this changes nothing. Otherwise destination_ records the request even when
// the system then refuses it.
bool NavMeshAgent::SetDestination(Vec3 target) {
  NavigationSystem* n = isActiveAndEnabled() ? Nav() : nullptr;
  if (!n) return false;
  destination_ = target;
  return n->SetDestination(*this, target);
}

void NavMeshAgent::ResetPath() {
  if (NavigationSystem* n = isActiveAndEnabled() ? Nav() : nullptr) n->ResetPath(*this);
}

bool NavMeshAgent::Warp(Vec3 position) {
  NavigationSystem* n = isActiveAndEnabled() ? Nav() : nullptr;
  return n && n->Warp(*this, position);
}

bool NavMeshAgent::CalculatePath(Vec3 target, NavMeshPath& path) const {
  path.Clear();
  NavigationSystem* n = isActiveAndEnabled() ? Nav() : nullptr;
  if (!n || !n->OnMesh(*this)) return false;
  // The search starts at the agent's foot point, not its transform: at height 2.0 with a base
  // offset of 0.5 it starts at 1.5. The path is only handed back; SetPath makes the agent follow
  // it.
  return n->CalculatePath(transform().position() - Vec3(0, _baseOffset, 0), target, path);
}

bool NavMeshAgent::SetPath(const NavMeshPath& path) {
  NavigationSystem* n = isActiveAndEnabled() ? Nav() : nullptr;
  if (!n || path.corners.empty()) return false;
  // The last corner becomes the destination, which is why an empty path is turned away above.
  destination_ = path.corners.back();
  return n->SetPath(*this, path);
}

bool NavMeshAgent::hasPath() const {
  NavigationSystem* n = isActiveAndEnabled() ? Nav() : nullptr;
  return n && n->HasPath(*this);
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
  NavigationSystem* n = isActiveAndEnabled() ? Nav() : nullptr;
  return n ? n->PathStatus(*this) : NavMeshPathStatus::Invalid;
}

// Also 0 for a disabled agent or without a navigation system, so 0 alone does not mean the agent
// has arrived; check hasPath or pathStatus as well.
float NavMeshAgent::remainingDistance() const {
  NavigationSystem* n = isActiveAndEnabled() ? Nav() : nullptr;
  return n ? n->RemainingDistance(*this) : 0.0f;
}

Vec3 NavMeshAgent::velocity() const {
  NavigationSystem* n = isActiveAndEnabled() ? Nav() : nullptr;
  return n ? n->Velocity(*this) : Vec3(0);
}

Vec3 NavMeshAgent::desiredVelocity() const {
  NavigationSystem* n = isActiveAndEnabled() ? Nav() : nullptr;
  return n ? n->DesiredVelocity(*this) : Vec3(0);
}

Vec3 NavMeshAgent::steeringTarget() const {
  NavigationSystem* n = isActiveAndEnabled() ? Nav() : nullptr;
  // Falling back to the agent's own position gives callers a zero direction to steer in.
  return n ? n->SteeringTarget(*this) : transform().position();
}

bool NavMeshAgent::isOnNavMesh() const {
  NavigationSystem* n = isActiveAndEnabled() ? Nav() : nullptr;
  return n && n->OnMesh(*this);
}

void NavMeshAgent::SetStopped(bool stopped) {
  // A call on a disabled agent is dropped, not remembered: stopped_ keeps its old value and the
  // caller has to repeat the call after enabling.
  if (!isActiveAndEnabled()) return;
  stopped_ = stopped;
  if (NavigationSystem* n = Nav()) n->SetStopped(*this, stopped);
}

// ---- NavMeshObstacle ---------------------------------------------------------------------------

NavMeshObstacle::~NavMeshObstacle() {
  // Has no slot test like the agent's, so after OnDisable this removes the same obstacle a second
  // time; RemoveObstacle has to accept one that is no longer registered.
  if (NavigationSystem* n = Nav()) n->RemoveObstacle(*this);
}

void NavMeshObstacle::OnEnable() { World::Current().GetSystem<NavigationSystem>().AddObstacle(*this); }

void NavMeshObstacle::OnDisable() {
  if (NavigationSystem* n = Nav()) n->RemoveObstacle(*this);
}

}  // namespace np

NP_ENUM(np::NavMeshObstacleShape, Capsule, Box)

using np::NavMeshAgent;
using np::NavMeshObstacle;
using np::NavMeshSurface;

// The strings are the names the registry knows, separate from the C++ members: renaming a member
// leaves them alone, while changing a string changes the registered name. Results of a build, such
// as geometryKey_ and lastBuildMs_, are not registered.
NP_REGISTER(NavMeshSurface, Component) {
  type.Field("agentRadius", &NavMeshSurface::_agentRadius)
      .Field("agentHeight", &NavMeshSurface::_agentHeight)
      .Field("agentClimb", &NavMeshSurface::_agentClimb)
      .Field("agentMaxSlope", &NavMeshSurface::_agentMaxSlope)
      .Field("cellSize", &NavMeshSurface::_cellSize)
      .Field("cellHeight", &NavMeshSurface::_cellHeight)
      .Field("tileSize", &NavMeshSurface::_tileSize)
      .Field("layerMask", &NavMeshSurface::_layerMask)
      .Field("maxWorldSize", &NavMeshSurface::_maxWorldSize)
      .Field("buildOnStart", &NavMeshSurface::_buildOnStart)
      .Field("cacheFile", &NavMeshSurface::_cacheFile);
}
// Only settings are listed; running state such as destination_, stopped_ and slot_ stays out.
NP_REGISTER(NavMeshAgent, Component) {
  type.Field("speed", &NavMeshAgent::_speed)
      .Field("angularSpeed", &NavMeshAgent::_angularSpeed)
      .Field("acceleration", &NavMeshAgent::_acceleration)
      .Field("stoppingDistance", &NavMeshAgent::_stoppingDistance)
      .Field("radius", &NavMeshAgent::_radius)
      .Field("height", &NavMeshAgent::_height)
      .Field("baseOffset", &NavMeshAgent::_baseOffset)
      .Field("autoBraking", &NavMeshAgent::_autoBraking)
      .Field("updatePosition", &NavMeshAgent::_updatePosition)
      .Field("updateRotation", &NavMeshAgent::_updateRotation)
      .Field("avoidancePriority", &NavMeshAgent::_avoidancePriority)
      .Field("obstacleAvoidance", &NavMeshAgent::_obstacleAvoidance);
}
NP_REGISTER(NavMeshObstacle, Component) {
  type.Field("shape", &NavMeshObstacle::_shape)
      .Field("size", &NavMeshObstacle::_size)
      .Field("center", &NavMeshObstacle::_center)
      .Field("radius", &NavMeshObstacle::_radius)
      .Field("height", &NavMeshObstacle::_height)
      .Field("carving", &NavMeshObstacle::_carving)
      .Field("carvingMoveThreshold", &NavMeshObstacle::_carvingMoveThreshold);
}
