/*
 * Moves the pet through the house with coroutines that steer a NavMeshAgent: walks, runs after a
 * target that may move, jumps, and moves whose animation the point supplies. StartMove keeps one
 * of them alive at a time in _moveRoutine, and a move that ends clears that handle and then raises
 * its own event. Walks and point moves wait in Approach, which uses WayProgress to notice a stall
 * and to plan again or place the pet farther along. The agent and its stopping distance are picked
 * up in Awake or SetCatPet, so one of these has to come before a move. Update only turns the body.
 */
#include "pet/cat_pet_mover.hpp"

#include <algorithm>
#include <cmath>

#include "engine/animation/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "engine/scene/registry.hpp"
#include "pet/cat_pet.hpp"

namespace nightpaw {

namespace {
float SquaredDistance(np::Vec3 a, np::Vec3 b) {
  const np::Vec3 d = a - b;
  return glm::dot(d, d);
}
// The limit is on the squared distance: 1e-10 means a shift of less than 0.00001 units.
bool Unchanged(np::Vec3 a, np::Vec3 b) { return SquaredDistance(a, b) < 1e-10f; }

// Where the pet can get nearest a target: a toy that rolled into a corner or against a wall lies
// beyond the walkable area's edge, and the pet can only get as far as that edge.
np::Vec3 NearestReachable(np::Vec3 target) {
  // Looks for the mesh within one unit of the target. If there is none, the raw target goes on to
  // CheckPath, which decides whether the run can happen.
  np::NavMeshHit hit;
  return np::NavMesh::SamplePosition(target, &hit, 1.0f) ? hit.position : target;
}
}  // namespace

void CatPetMover::Awake() {
  _agent = GetComponent<np::NavMeshAgent>();
  // The pet turns by this code: towards where it walks, and in place after arriving.
  if (auto* agent = _agent.Get()) agent->_updateRotation = false;
  if (!_catPet) SetCatPet(nullptr);
}

// Null means the CatPet on this same object. The stopping distance is copied here, so a later
// change on the agent has no effect on Arrived until this is called again.
void CatPetMover::SetCatPet(CatPet* pet) {
  _agent = GetComponent<np::NavMeshAgent>();
  _catPet = pet ? pet : GetComponent<CatPet>();
  if (auto* agent = _agent.Get()) _stopDistance = agent->stoppingDistance();
}

void CatPetMover::SetBool(const char* name, bool value) {
  auto* pet = _catPet.Get();
  np::Animator* animator = pet ? pet->GetAnimator() : nullptr;
  if (animator && animator->HasParameter(name)) animator->SetBool(name, value);
}

// Squared distance against the unsquared stopping distance: points are authored for it (a stopping
// distance of 0.25 arrives within half a metre).
bool CatPetMover::Arrived(np::Vec3 target) const {
  return SquaredDistance(transform().position(), target) <= _stopDistance;
}

// ResetPath comes first so that the agent does not walk on towards its old destination from the
// new place. The transform is written directly only when the agent is missing, disabled or refuses
// the warp.
void CatPetMover::SpawnToPoint(np::Vec3 position) {
  if (auto* agent = _agent.Get()) {
    agent->ResetPath();
    if (agent->enabled() && agent->Warp(position)) return;
  }
  transform().SetPosition(position);
}

// The marker's rotation, not its position, is what the pet turns to after a walk. While it is set,
// FaceVelocity leaves the rotation alone.
void CatPetMover::SetFaceLook(np::GameObject* marker) { _transformRotationCurrentMove = marker; }

void CatPetMover::GoToPosition(CatPetPoint& point) { TrackPosition(point.gameObject(), point.IsRun()); }
void CatPetMover::GoToPosition(CatPetPoint& point, np::GameObject* faceLook) {
  SetFaceLook(faceLook);
  GoToPosition(point);
}
void CatPetMover::GoToPosition(np::GameObject& marker) { TrackPosition(marker, false); }
void CatPetMover::GoToPosition(np::GameObject& marker, np::GameObject* faceLook) {
  SetFaceLook(faceLook);
  GoToPosition(marker);
}

// One move at a time: a want met while the pet is still on its way (the food choice) sends it on
// from where it stands, and the old walk must not complete the new point's move.
void CatPetMover::StartMove(np::Routine routine) {
  StopRoutine(_moveRoutine);
  _moveRoutine = StartRoutine(std::move(routine));
}

void CatPetMover::TrackPosition(np::GameObject& target, bool isRun) { StartMove(WalkRoutine(&target, isRun)); }

// The goal is read once, so a target that moves later is not followed. With the target gone, the
// goal is the pet's own position, and the routine goes straight on to the turn or to completion.
np::Routine CatPetMover::WalkRoutine(np::Ref<np::GameObject> target, bool isRun) {
  const char* name = "Walk";
  np::NavMeshAgent* agent = _agent.Get();
  const np::Vec3 goal = target ? target->transform().position() : transform().position();
  if (agent) agent->SetSpeed(_walkSpeed);
  if (!Arrived(goal)) {
    if (isRun) {
      name = "Run";
      if (agent) agent->SetSpeed(_runSpeed);
    }
    if (agent) agent->SetDestination(goal);
    co_await Approach(goal, name);
    SetBool(name, false);
    // The agent is fetched again because it may have gone during the wait.
    if ((agent = _agent.Get())) agent->ResetPath();
  }
  if (_transformRotationCurrentMove) {
    // RotateToPoint raises MoveComplete itself; returning after it keeps the event from being
    // raised twice.
    co_await RotateToPoint(isRun);
    co_return;
  }
  // Cleared before the event, so that a listener can start the next move without stopping this
  // routine or losing the new handle.
  _moveRoutine = {};
  MoveComplete.Raise(isRun);
}

WayProgress::Verdict WayProgress::Step(float wayLeft, float deltaTime) {
  // The first reading after a new plan is the new way's length: a longer way round is no setback.
  if (replanned_) {
    replanned_ = false;
    // With a best of 2 and a new way of 5, best_ becomes 5 and headway is measured from there; a
    // new way of 1.95 leaves it at 2. plans_ is kept, so new plans alone do not put off Stuck.
    best_ = std::max(best_, wayLeft);
    return Verdict::Going;
  }
  // Readings are compared with the best one, not the last, so slow creeping counts once it adds up
  // to more than kHeadway. An infinite best_ accepts whatever reading comes, even another infinite
  // one.
  if (wayLeft < best_ - kHeadway || best_ == std::numeric_limits<float>::infinity()) {
    best_ = wayLeft;
    withoutHeadway_ = 0;
    plans_ = 0;
    return Verdict::Going;
  }
  withoutHeadway_ += deltaTime;
  if (withoutHeadway_ < kAskAgainAfter) return Verdict::Going;
  withoutHeadway_ = 0;
  replanned_ = true;
  // Each kAskAgainAfter without headway uses up one plan; the one that brings the count to
  // kPlansBeforeStuck reports Stuck.
  if (++plans_ < kPlansBeforeStuck) return Verdict::AskAgain;
  plans_ = 0;
  return Verdict::Stuck;
}

// The length along the path is preferred because a way round a wall can lead away from the goal in
// a straight line while still getting shorter.
float CatPetMover::WayLeft(np::Vec3 goal) const {
  const np::NavMeshAgent* agent = _agent.Get();
  if (agent && agent->hasPath()) return agent->remainingDistance();
  return glm::length(transform().position() - goal);
}

// Waits until the pet has arrived. The animation flag goes on only once the agent really moves, so
// the pet does not step on the spot; the caller switches it off. Null means there is no flag to
// set.
np::Routine CatPetMover::Approach(np::Vec3 goal, const char* animation) {
  bool switchedOn = animation == nullptr;
  WayProgress progress;
  while (!Arrived(goal)) {
    np::NavMeshAgent* agent = _agent.Get();
    if (!switchedOn && agent && !Unchanged(agent->velocity(), np::Vec3(0))) {
      SetBool(animation, true);
      switchedOn = true;
    }
    if (agent) {
      switch (progress.Step(WayLeft(goal), np::Time::deltaTime())) {
        case WayProgress::Verdict::Going:
          break;
        case WayProgress::Verdict::AskAgain:
          // Stopped short (a closed door on the way, a stall): plan again, so that the pet goes
          // on once the way is open.
          agent->SetDestination(goal);
          break;
        case WayProgress::Verdict::Stuck: {
          bool atTheEnd = false;
          if (PlaceOnItsWay(goal, atTheEnd)) {
            progress.Reset();
            // Arrived may still be false at the last corner, and the loop would then go on placing
            // the pet there, so the wait ends here.
            if (atTheEnd) co_return;  // as near as the mesh lets it get
            if ((agent = _agent.Get())) agent->SetDestination(goal);
          } else {
            agent->SetDestination(goal);
          }
          break;
        }
      }
    }
    co_await np::NextFrame();
  }
}

// Moves the pet to the first corner more than kClear away, or to the last corner if no earlier one
// is. Corners 0, 0.3, 1.2 and 4 away give 1.2 with atTheEnd false; 0, 0.3 and 4 give the last with
// atTheEnd true. Without a complete path it returns false and moves nothing.
bool CatPetMover::PlaceOnItsWay(np::Vec3 goal, bool& atTheEnd) {
  np::NavMeshPath way;
  if (!np::NavMesh::CalculatePath(transform().position(), goal, way) || way.status != np::NavMeshPathStatus::Complete ||
      way.corners.empty())
    return false;
  // Clear of the spot it is stuck at: farther than its own stopping circle and a body length.
  constexpr float kClear = 0.5f;
  const np::Vec3 at = transform().position();
  np::Vec3 spot = way.corners.back();
  atTheEnd = true;
  for (size_t i = 0; i + 1 < way.corners.size(); ++i) {
    const np::Vec3 d = way.corners[i] - at;
    if (glm::length(np::Vec3(d.x, 0, d.z)) > kClear) {
      spot = way.corners[i];
      atTheEnd = false;
      break;
    }
  }
  np::Log::Warning("CatPetMover on \"", gameObject().name(), "\": no headway towards (", goal.x, ", ", goal.y, ", ",
                   goal.z, ") from (", at.x, ", ", at.y, ", ", at.z, "); placed on its way at (", spot.x, ", ", spot.y,
                   ", ", spot.z, ")", atTheEnd ? ", as near as it gets" : "");
  SpawnToPoint(spot);
  return true;
}

np::Routine CatPetMover::RotateToPoint(bool isRun) {
  for (;;) {
    np::GameObject* look = _transformRotationCurrentMove.Get();
    if (!look) break;
    const np::Quat to = look->transform().rotation();
    const np::Quat now = np::RotateTowards(transform().rotation(), to, _turnSpeed * np::Time::deltaTime());
    transform().SetRotation(now);
    // The absolute value is needed because a quaternion and its negative are the same rotation.
    // The limit is about 0.16 degrees, after which the exact rotation is set.
    if (std::abs(glm::dot(now, to)) > 0.999999f) {
      transform().SetRotation(to);
      break;
    }
    co_await np::NextFrame();
  }
  // Dropped before the event so that FaceVelocity works again and a listener can set a marker for
  // the next walk.
  _transformRotationCurrentMove.Reset();
  _moveRoutine = {};
  MoveComplete.Raise(isRun);
}

void CatPetMover::RunToPosition(np::GameObject& target) {
  _stopRunanimation = true;
  TrackRunPosition(target);
}

// Leaves "Run" on at arrival, for the caller to end; a path error still switches it off.
void CatPetMover::RunToPositionWithoutStopAnimation(np::GameObject& target) {
  _stopRunanimation = false;
  TrackRunPosition(target);
}

void CatPetMover::TrackRunPosition(np::GameObject& target) {
  StartMove(RunRoutine(target.transform().position(), &target));
}

// The outer loop plans, the inner one waits for arrival or for the target to move. If the target
// object disappears, the run goes on to its last remembered position.
np::Routine CatPetMover::RunRoutine(np::Vec3 remembered, np::Ref<np::GameObject> targetObject) {
  SetBool("Run", true);
  if (auto* agent = _agent.Get()) agent->SetSpeed(_runSpeed);
  const float threshold = GetDistanceSqrt(_stopDistance, _validRangePosition);
  for (;;) {
    const np::Vec3 reachable = NearestReachable(remembered);
    if (!CheckPath(reachable)) {
      RunPathError();
      co_return;
    }
    if (auto* agent = _agent.Get()) agent->SetDestination(reachable);
    // This wait also limits a target that moves constantly to one new plan per frame.
    co_await np::NextFrame();
    for (;;) {
      const np::Vec3 at = transform().position();
      // Being near the reachable point is enough, since a toy beyond the mesh edge may never come
      // within range itself.
      if (SquaredDistance(at, remembered) <= threshold || SquaredDistance(at, reachable) <= threshold) {
        StopRun();
        if (auto* agent = _agent.Get()) agent->ResetPath();
        _moveRoutine = {};
        RunComplete.Raise();
        co_return;
      }
      np::GameObject* t = targetObject.Get();
      if (t && !Unchanged(t->transform().position(), remembered)) {
        remembered = t->transform().position();
        break;  // plan again
      }
      co_await np::NextFrame();
    }
  }
}

// A partial path counts as no path, so the run ends in MoveError instead of stopping halfway.
bool CatPetMover::CheckPath(np::Vec3 position) const {
  np::NavMeshPath path;
  return np::NavMesh::CalculatePath(transform().position(), position, path) && path.status == np::NavMeshPathStatus::Complete;
}

void CatPetMover::StopRun() {
  if (_stopRunanimation) SetBool("Run", false);
}

void CatPetMover::RunPathError() {
  if (auto* agent = _agent.Get()) agent->ResetPath();
  SetBool("Run", false);
  _moveRoutine = {};
  MoveError.Raise();
}

void CatPetMover::Jump(np::GameObject& target) {
  StartMove(JumpRoutine(target.transform().position(), target.transform().rotation()));
}

np::Routine CatPetMover::JumpRoutine(np::Vec3 target, np::Quat rotation) {
  _jumping = true;
  auto* pet = _catPet.Get();
  if (np::Animator* animator = pet ? pet->GetAnimator() : nullptr)
    if (animator->HasParameter("Jump")) animator->SetTrigger("Jump");
  if (auto* agent = _agent.Get()) {
    agent->ResetPath();
    agent->SetEnabled(false);  // off the mesh while in the air
  }
  const np::Vec3 start = transform().position();
  np::Vec3 flat = target - start;
  flat.y = 0;
  // A jump almost straight up has no horizontal direction to normalize, so the pet keeps its
  // rotation.
  if (glm::dot(flat, flat) > 1e-6f) transform().SetRotation(np::LookRotation(glm::normalize(flat)));
  const float distance = glm::length(target - start);
  // A distance of 2 at a _jumpSpeed of 4 takes 0.5 seconds. Short hops last at least 0.3, and the
  // floor of 0.1 on the speed prevents a division by zero.
  const float duration = std::max(0.3f, distance / std::max(0.1f, _jumpSpeed));
  const float height = _jumpHeight + 0.15f * distance;
  SetBool("Air", true);
  for (float t = 0; t < duration;) {
    co_await np::NextFrame();
    t += np::Time::deltaTime();
    const float s = std::min(1.0f, t / duration);
    // The arc adds nothing at either end and the full height halfway: s = 0.25 gives 0.75 of it, s
    // = 0.5 all of it.
    transform().SetPosition(glm::mix(start, target, s) + np::kUp * (4 * height * s * (1 - s)));
  }
  SetBool("Air", false);
  transform().SetPosition(target);
  if (auto* agent = _agent.Get()) {
    agent->SetEnabled(true);
    // The warp needs the agent enabled, and puts it at the landing spot instead of where it left
    // the mesh.
    agent->Warp(target);
    agent->SetSpeed(_walkSpeed);
  }
  (void)rotation;
  _jumping = false;
  _moveRoutine = {};
  JumpComplete.Raise();
}

// The point's animation starts together with the move, which is why UnknowMoveRoutine passes no
// flag to Approach.
void CatPetMover::TrackUnknowMove(CatPetPoint& point) {
  const float speed = point.GetSpeedPriorityMover();
  auto* pet = _catPet.Get();
  if (CatAnimation* animation = point.GetAnimation())
    animation->PlayAnimation(pet ? pet->GetAnimator() : nullptr, pet ? pet->GetAudioSource() : nullptr);
  StartMove(UnknowMoveRoutine(point.transform().position(), speed));
}

np::Routine CatPetMover::UnknowMoveRoutine(np::Vec3 target, float speed) {
  if (auto* agent = _agent.Get()) {
    agent->SetSpeed(speed);
    agent->SetDestination(target);
  }
  co_await Approach(target, nullptr);
  if (auto* agent = _agent.Get()) {
    agent->ResetPath();
    // The point's own speed holds for this move only.
    agent->SetSpeed(_walkSpeed);
  }
  _moveRoutine = {};
  UnknowMoveComplete.Raise();
}

void CatPetMover::FaceVelocity() {
  auto* agent = _agent.Get();
  if (!agent || _jumping || _transformRotationCurrentMove) return;
  np::Vec3 v = agent->velocity();
  v.y = 0;
  // Below 0.1 units per second the direction means little, and at zero it could not be normalized.
  if (glm::dot(v, v) < 0.01f) return;
  const np::Quat to = np::LookRotation(glm::normalize(v));
  transform().SetRotation(np::RotateTowards(transform().rotation(), to, 360 * np::Time::deltaTime()));
}

void CatPetMover::Update() { FaceVelocity(); }

}  // namespace nightpaw

using nightpaw::CatPetMover;
// _stopDistance is not among the fields, as SetCatPet takes it from the agent.
NP_REGISTER(CatPetMover, Component) {
  type.Field("_walkSpeed", &CatPetMover::_walkSpeed)
      .Field("_runSpeed", &CatPetMover::_runSpeed)
      .Field("_jumpSpeed", &CatPetMover::_jumpSpeed)
      .Field("_jumpHeight", &CatPetMover::_jumpHeight)
      .Field("_validRangePosition", &CatPetMover::_validRangePosition)
      .Field("_turnSpeed", &CatPetMover::_turnSpeed);
}
