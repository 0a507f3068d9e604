// CatPetMover: carries the pet between its points over the navigation mesh. Walks and runs drive
// the controller's "Walk" and "Run"; a jump flies a real arc (the agent is lifted off the mesh for
// it); after a walk the pet turns in place to a given rotation. Each move announces its end.
#pragma once
#include <limits>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/core/types.hpp"

namespace np {
class NavMeshAgent;
class GameObject;
}  // namespace np

namespace nightpaw {

class CatPet;
class CatPetPoint;

// Watches a walk's headway: the way still to go has to shrink by a little now and then. The
// agent's speed is no measure of it: an agent pressed against a wall, or jittering at the foot of
// the stairs, moves on the spot and gets nowhere. Without headway the way is planned again; when
// several plans in a row bring none, the walk is stuck. Each verdict but Going asks the caller to
// plan the way again (or to place the pet); the next reading is taken as the new way's length.
class WayProgress {
 public:
  enum class Verdict { Going, AskAgain, Stuck };
  static constexpr float kHeadway = 0.1f;        // metres of the way that count as getting on
  static constexpr float kAskAgainAfter = 1.0f;  // seconds without headway before planning again
  static constexpr int kPlansBeforeStuck = 4;    // plans in a row without headway

  // `wayLeft`: the length of the way still to go this frame.
  Verdict Step(float wayLeft, float deltaTime);
  void Reset() { *this = WayProgress(); }

 private:
  float best_ = std::numeric_limits<float>::infinity();
  float withoutHeadway_ = 0;
  int plans_ = 0;
  bool replanned_ = false;
};

class CatPetMover : public np::Component {
 public:
  np::Event<bool> MoveComplete;
  np::Event<> RunComplete;
  np::Event<> JumpComplete;
  np::Event<> UnknowMoveComplete;
  np::Event<> MoveError;

  float _walkSpeed = 1.2f;
  float _runSpeed = 3.5f;
  float _jumpSpeed = 3;
  float _jumpHeight = 0.35f;  // the arc's top above the straight line
  float _validRangePosition = 0.2f;
  float _turnSpeed = 400;     // degrees per second
  bool _stopRunanimation = true;

  void SetCatPet(CatPet* pet);
  void SpawnToPoint(np::Vec3 position);
  void GoToPosition(CatPetPoint& point);
  void GoToPosition(CatPetPoint& point, np::GameObject* faceLook);
  void GoToPosition(np::GameObject& marker);
  void GoToPosition(np::GameObject& marker, np::GameObject* faceLook);
  void SetFaceLook(np::GameObject* marker);
  void TrackPosition(np::GameObject& target, bool isRun);
  void RunToPosition(np::GameObject& target);
  void RunToPositionWithoutStopAnimation(np::GameObject& target);
  void TrackRunPosition(np::GameObject& target);
  void Jump(np::GameObject& target);
  void UnknowMove(CatPetPoint& point) { TrackUnknowMove(point); }
  void TrackUnknowMove(CatPetPoint& point);
  bool CheckPath(np::Vec3 position) const;
  void StopRun();
  void RunPathError();
  static float GetDistanceSqrt(float realStopDistance, float validRange) {
    return realStopDistance * realStopDistance + validRange;
  }

  bool IsJumping() const { return _jumping; }
  np::NavMeshAgent* Agent() const { return _agent.Get(); }

  void Update() override;

 protected:
  void Awake() override;

 private:
  bool Arrived(np::Vec3 target) const;
  void SetBool(const char* name, bool value);
  np::Routine WalkRoutine(np::Ref<np::GameObject> target, bool isRun);
  np::Routine RotateToPoint(bool isRun);
  np::Routine RunRoutine(np::Vec3 target, np::Ref<np::GameObject> targetObject);
  np::Routine JumpRoutine(np::Vec3 target, np::Quat rotation);
  np::Routine UnknowMoveRoutine(np::Vec3 target, float speed);
  // Walks on until arrived at the goal, watching the headway (above); `animation` is switched on
  // once the agent moves.
  np::Routine Approach(np::Vec3 goal, const char* animation);
  float WayLeft(np::Vec3 goal) const;
  // The last resort of a stuck walk that has a whole way to the goal: the pet is placed at the
  // first corner of its way clear of where it stands, or at the way's end (`atTheEnd` set: the
  // walk is over). Answers false without moving the pet when no whole way exists (a closed door:
  // the pet waits there).
  bool PlaceOnItsWay(np::Vec3 goal, bool& atTheEnd);
  // Faces the direction the agent is moving in (the agent's own turning is off: the pet turns
  // in place by this code).
  void FaceVelocity();

  np::Ref<CatPet> _catPet;
  np::Ref<np::NavMeshAgent> _agent;
  np::Ref<np::GameObject> _transformRotationCurrentMove;
  float _stopDistance = 0.1f;
  bool _jumping = false;
  np::RoutineHandle _moveRoutine;  // the move under way; a new move replaces it
  void StartMove(np::Routine routine);
};

}  // namespace nightpaw
