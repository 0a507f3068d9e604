// The hostile cat's way about the house: paths to where it walks, through the shut doors it may
// open on the way to an alarm, and the guard that gives up a place it gets no nearer to.
#include <algorithm>
#include <cmath>
#include <vector>

#include "enemies/cat_enemy.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "items/doors/door.hpp"

namespace nightpaw {

namespace {

// Getting this much closer (metres) to where it walks counts as progress.
constexpr float kProgress = 0.05f;
// A path is kept (a chase is not planned again) while its end stays this close to where it walks.
constexpr float kReplanDistanceSqrt = 0.25f * 0.25f;
// A path passes through a doorway when it comes this close to the middle of the shut leaf.
constexpr float kThroughDoorway = 0.6f;
// The cat pushes a shut door from this far along its way before the leaf, and once it is within
// kAtTheDoorSqrt of that spot.
constexpr float kDoorApproach = 0.7f;
constexpr float kAtTheDoorSqrt = 0.5f * 0.5f;

float LengthSqrt(np::Vec3 v) { return glm::dot(v, v); }

// Where a door's obstacle carves the mesh while the door is shut: the middle of its leaf.
np::Vec3 LeafMiddle(RoomDoorRotation& door, const np::NavMeshObstacle& obstacle) {
  return door.transform().TransformPoint(obstacle._center);
}

// The point of the segment nearest to p, across the floor.
float FlatDistanceToSegment(np::Vec3 p, np::Vec3 a, np::Vec3 b, float* along) {
  np::Vec3 ab = b - a;
  ab.y = 0;
  np::Vec3 ap = p - a;
  ap.y = 0;
  const float lengthSqrt = glm::dot(ab, ab);
  const float t = lengthSqrt > 1e-8f ? std::clamp(glm::dot(ap, ab) / lengthSqrt, 0.0f, 1.0f) : 0.0f;
  *along = t;
  return glm::length(ap - ab * t);
}

}  // namespace

bool CatEmemy::CompletePathTo(np::Vec3 target) const {
  auto* agent = _agent.Get();
  if (!agent || !agent->enabled()) return false;
  np::NavMeshPath path;
  return agent->CalculatePath(target, path) && path.status == np::NavMeshPathStatus::Complete;
}

bool CatEmemy::PlanWayTo(np::Vec3 target, bool throughShutDoors) {
  _doorOnTheWay.Reset();
  if (CompletePathTo(target)) return true;
  auto* agent = _agent.Get();
  if (!throughShutDoors || !agent || !agent->enabled()) return false;
  // The shut doors it may open are planned through as if they stood open; the first one the way
  // crosses is where it goes first. Locked doors and doors it may not open still bar the way.
  struct Shut {
    RoomDoorRotation* door;
    np::NavMeshObstacle* obstacle;
  };
  std::vector<Shut> shut;
  for (RoomDoorRotation* door : np::World::Current().FindComponents<RoomDoorRotation>()) {
    if (!door->CanEnemyOpenDoor() || door->DoorIsOpenState() || door->NeedKey || door->IsBrokenDown()) continue;
    auto* obstacle = door->GetComponent<np::NavMeshObstacle>();
    if (obstacle && obstacle->enabled()) shut.push_back({door, obstacle});
  }
  if (shut.empty()) return false;
  for (const Shut& s : shut) s.obstacle->SetEnabled(false);
  np::NavMeshPath path;
  const bool complete = agent->CalculatePath(target, path) && path.status == np::NavMeshPathStatus::Complete;
  for (const Shut& s : shut) s.obstacle->SetEnabled(true);
  if (!complete || path.corners.size() < 2) return false;
  // The first segment of the way that passes through a shut doorway.
  float walked = 0;
  for (size_t i = 0; i + 1 < path.corners.size(); ++i) {
    const np::Vec3 a = path.corners[i], b = path.corners[i + 1];
    const Shut* crossed = nullptr;
    float nearestAlong = 0, nearest = kThroughDoorway;
    for (const Shut& s : shut) {
      const np::Vec3 leaf = LeafMiddle(*s.door, *s.obstacle);
      float along = 0;
      const float d = FlatDistanceToSegment(leaf, a, b, &along);
      if (d < nearest && std::abs(leaf.y - (a.y + (b.y - a.y) * along)) < 1.5f) {
        nearest = d;
        nearestAlong = along;
        crossed = &s;
      }
    }
    const float length = glm::length(b - a);
    if (!crossed) {
      walked += length;
      continue;
    }
    // Back along the way from where it meets the leaf.
    const float atLeaf = walked + length * nearestAlong;
    const float back = std::max(0.0f, atLeaf - kDoorApproach);
    float sum = 0;
    _doorApproach = path.corners.front();
    for (size_t j = 0; j + 1 < path.corners.size(); ++j) {
      const float l = glm::length(path.corners[j + 1] - path.corners[j]);
      if (sum + l >= back) {
        _doorApproach = l > 1e-6f ? glm::mix(path.corners[j], path.corners[j + 1], (back - sum) / l) : path.corners[j];
        break;
      }
      sum += l;
    }
    _doorOnTheWay = crossed->door;
    return true;
  }
  return false;
}

bool CatEmemy::WalkToTheDoorOnTheWay() {
  RoomDoorRotation* door = _doorOnTheWay.Get();
  if (!door) return false;
  auto* obstacle = door->GetComponent<np::NavMeshObstacle>();
  const auto wayIsFree = [&] { return door->DoorIsOpenState() || door->IsBrokenDown() || !obstacle || !obstacle->enabled(); };
  if (!wayIsFree()) {
    const float leftSqrt = LengthSqrt(transform().position() - _doorApproach);
    if (leftSqrt > kAtTheDoorSqrt) {
      if (StalledOnTheWay(leftSqrt)) {
        _doorOnTheWay.Reset();
        return false;
      }
      SetDestination(_doorApproach);
      return true;
    }
    // At the door: it pushes it open (or throws it out of its frame), as when it runs into one.
    np::Vec3 push = (obstacle ? LeafMiddle(*door, *obstacle) : door->transform().position()) - transform().position();
    push.y = 0;
    door->TryBreakDownDoor(LengthSqrt(push) > 1e-6f ? glm::normalize(push) : transform().forward());
    if (!wayIsFree()) return true;  // the door is busy (someone is moving it): it pushes again
  }
  // Through this one; on to the next shut door on the way, if there is one.
  _wayBest = -1;
  PlanWayTo(_currentPatrolPoint, true);
  return _doorOnTheWay.Get() != nullptr;
}

bool CatEmemy::SetDestination(np::Vec3 target) {
  auto* agent = _agent.Get();
  if (!agent || !agent->enabled()) return false;
  // A complete path to about the same place is kept; a partial one (a door shut on the way) is
  // planned again, so the cat goes on once the door is open.
  // The agent's own destination reads the last one asked for even when no path to it was found,
  // so the place its path leads to is kept here.
  if (agent->hasPath() && agent->pathStatus() == np::NavMeshPathStatus::Complete &&
      LengthSqrt(_pathLeadsTo - target) < kReplanDistanceSqrt)
    return true;
  if (!agent->SetDestination(target)) return false;
  _pathLeadsTo = target;
  return true;
}

bool CatEmemy::StalledOnTheWay(float leftSqrt) {
  // A place the path reaches but the cat does not get to (held at a door that never gives, pressed
  // against another agent) would hold it there for good: after a while without getting closer it
  // counts as reached. Closer along the path while there is one: the way to a room overhead first
  // leads off to the stairs, away from it as the crow flies.
  // A new path (to another place, or one that becomes whole as a door opens) is measured afresh.
  auto* agent = _agent.Get();
  const bool onPath = agent && agent->enabled() && agent->hasPath();
  const int measure = onPath ? static_cast<int>(agent->pathStatus()) : -1;
  const np::Vec3 end = onPath ? agent->destination() : _currentPatrolPoint;
  const float left = onPath ? agent->remainingDistance() : std::sqrt(leftSqrt);
  if (_wayBest < 0 || measure != _wayMeasure || LengthSqrt(end - _wayEnd) > kReplanDistanceSqrt || left < _wayBest - kProgress) {
    _wayBest = left;
    _wayMeasure = measure;
    _wayEnd = end;
    _wayStalledFor = 0;
    return false;
  }
  _wayStalledFor += np::Time::deltaTime();
  if (_wayStalledFor < _stalledGiveUpTime) return false;
  np::Log::Info("CatEmemy on \"", gameObject().name(), "\": no nearer to (", _currentPatrolPoint.x, ", ", _currentPatrolPoint.y, ", ",
                _currentPatrolPoint.z, ") for ", _stalledGiveUpTime, " s; it looks about where it stands");
  return true;
}

}  // namespace nightpaw
