// Action breakers: day-bound components that raise BreakAction once a condition in the world
// holds, so that a running scripted action (a cut scene, a patrol, an obstacle, a scripted look)
// can stop or start. A breaker waits for its day, is armed, fires once and is then done.
#pragma once
#include "days/follow_day.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"

namespace nightpaw {

class BrainPlayer;
class CatPet;
class Point;
class TriggerEventer;

class ActionBreaker : public FollowDay {
 public:
  np::Event<> BreakAction;

  // Arms the breaker: it raises BreakAction once its condition holds.
  virtual void BreakerActivate() = 0;

  // A breaker created on its own day still listens to the day, so that it is removed with it
  // wherever it lies in the scene, instead of firing on a later day.
  void DayToday() override;
};

// Fires when the player comes within _StopDistance of a point, measured in the horizontal plane.
class DistanceActionBreaker : public ActionBreaker {
 public:
  np::Ref<Point> _PointTarget;
  np::Ref<nightpaw::BrainPlayer> _BrainPlayer;
  float _StopDistance = 1;

  void BeforeAwake() override;
  // Every frame, starting at once: raises BreakAction and ends when the player is near enough.
  virtual np::Routine FollowTarget();

 protected:
  float _SqrtDistance = 1;  // _StopDistance squared
};

// Armed when the player walks into its trigger (on its day); then a distance breaker.
class TriggerDistanceActionBreaker : public DistanceActionBreaker {
 public:
  np::Ref<TriggerEventer> _triggerEventer;

  void RunActiveActionDay() override;
  void RunRemoveActionDay() override;
  void BreakerActivate() override;

 protected:
  void OnDestroy() override;

 private:
  void UnsubscribeTrigger();
  bool _isSubscribed = false;
  bool _isFollowing = false;
};

// Fires the first time the pet finishes a pause at a behaviour point on its day, then removes
// itself; when its day is removed (or already past) its scene object goes.
class PlayerLookCatDayThreeActionBreaker : public ActionBreaker {
 public:
  np::Ref<CatPet> _catPet;

  bool IsDayActive() const { return _isDayActive; }

  void BeforeAwake() override;
  void RunActiveActionDay() override;
  void RunRemoveActionDay() override;
  void BreakerActivate() override;

 protected:
  void OnDestroy() override;

 private:
  bool _isDayActive = false;
};

}  // namespace nightpaw
