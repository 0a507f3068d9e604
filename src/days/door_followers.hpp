// The day followers that work a room door: open it on its day (and, for some, on every later day),
// close and lock it on its day, or slam it behind the player and spawn the day's "need sleep" trigger.
// "The door" is the RoomDoorRotation on the follower's own object unless `_door` names another.
#pragma once
#include "days/follow_day.hpp"
#include "engine/core/event.hpp"
#include "engine/scene/field_types.hpp"

namespace np {
class GameObject;
}

namespace nightpaw {

class DisposableRunActionTrigger;
class RoomDoorRotation;
class TaskAdapter;

class DoorFollowerBase : public FollowDay {
 public:
  np::Ref<RoomDoorRotation> _door;

  // The configured door, or the one on this object (looked up on first use).
  RoomDoorRotation* Door();
  void BeforeAwake() override {}
};

// On its day: a quiet open that also unlocks, or only the unlocking.
class DoorOpenFolloverDay : public DoorFollowerBase {
 public:
  bool _onlyUnlockDoor = false;
  void RunActiveActionDay() override;
};

// As its base, and the door stays open on every later day too.
class AlwaysDoorOpenAfterDay : public DoorOpenFolloverDay {
 public:
  void DayPassed() override;
};

// On its day: a quiet close (then the door needs `_taskAdapter`, when set), or only the locking.
class DoorCloseFolloverDay : public DoorFollowerBase {
 public:
  np::Ref<TaskAdapter> _taskAdapter;
  bool _onlyLockDoor = false;
  void RunActiveActionDay() override;
};

// On its day the door stands open; when the player runs the trigger it closes and locks behind
// them, and the "need sleep" trigger appears. When the day has passed the lock is broken.
//
// A player who wakes inside the room crosses the trigger on the way out. With `_armTrigger` set
// (a volume outside the door) the trigger only wakes once the player has been through that one,
// so the door slams when the player comes back in, not in the morning.
class DoorFooterFollower : public DoorFollowerBase {
 public:
  np::Event<DisposableRunActionTrigger&> TriggerSpawned;
  np::Ref<DisposableRunActionTrigger> _runActionTrigger;
  np::TemplateRef _triggerForInfoNeedSleepPrefab;
  np::Ref<np::GameObject> _pointForTrigger;
  np::Ref<DisposableRunActionTrigger> _armTrigger;

  bool IsArmed() const { return _isArmed; }

  // On its own day it also listens to the day, so that the lock is broken when the day ends even
  // when the scene started on that day.
  void DayToday() override;
  void WaitActivate() override;
  void RunActiveActionDay() override;
  void RunRemoveActionDay() override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnRunAction();
  void OnArm();
  void SetTriggersEnabled(bool footer, bool arm);
  bool _subscribed = false;
  bool _armSubscribed = false;
  bool _isActive = false;
  bool _isArmed = false;
};

}  // namespace nightpaw
