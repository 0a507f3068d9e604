/*
 * Makes a room door follow its day. Each follower reaches the door through Door(), and the
 * FollowDay hooks choose the moment to act on it. The simple followers only open, unlock, close or
 * lock. DoorFooterFollower runs a chain instead: an optional arming trigger enables the main one,
 * whose action locks the door and spawns a further trigger, and the removal step breaks the lock
 * and destroys both volumes. Its flags record which subscriptions are still held.
 */
#include "days/door_followers.hpp"

#include "days/triggers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/registry.hpp"
#include "engine/scene/scene_loader.hpp"
#include "items/doors/door.hpp"

namespace nightpaw {

RoomDoorRotation* DoorFollowerBase::Door() {
  if (!_door) _door = GetComponent<RoomDoorRotation>();
  // A door that is not found is logged on every call and comes back as null, so callers test the
  // result.
  if (!_door) np::Log::Error(typeInfo() ? typeInfo()->name : "door follower", " on \"", gameObject().name(), "\": no door");
  return _door.Get();
}

void DoorOpenFolloverDay::RunActiveActionDay() {
  RoomDoorRotation* door = Door();
  if (!door) return;
  if (_onlyUnlockDoor)
    door->OnlyUnLockDoor();
  else
    door->OpenDoorQuiet();
}

void AlwaysDoorOpenAfterDay::DayPassed() {
  // The door is worked first and the removal step follows in the same call, without waiting for
  // the day's events.
  RunActiveActionDay();
  RunRemoveActionDay();
}

void DoorCloseFolloverDay::RunActiveActionDay() {
  RoomDoorRotation* door = Door();
  if (!door) return;
  // Locking alone returns early, so _taskAdapter plays no part in this mode.
  if (_onlyLockDoor) {
    door->LockDoor();
    return;
  }
  door->CloseDoorQuiet();
  if (TaskAdapter* task = _taskAdapter.Get()) door->AddTask(task);
}

// ---- The door that closes behind the player ----

void DoorFooterFollower::Awake() {
  // The listener is in place before the base Awake runs, so nothing that call sets off can find
  // the trigger without it.
  if (auto* trigger = _runActionTrigger.Get()) {
    trigger->RunAction.Subscribe(this, &DoorFooterFollower::OnRunAction);
    _subscribed = true;
  }
  FollowDay::Awake();
}

void DoorFooterFollower::OnDestroy() {
  // The flags are cleared once a handler has unsubscribed itself, so only subscriptions still held
  // are dropped here.
  if (auto* trigger = _runActionTrigger.Get(); trigger && _subscribed)
    trigger->RunAction.Unsubscribe(this, &DoorFooterFollower::OnRunAction);
  if (auto* arm = _armTrigger.Get(); arm && _armSubscribed) arm->RunAction.Unsubscribe(this, &DoorFooterFollower::OnArm);
}

void DoorFooterFollower::SetTriggersEnabled(bool footer, bool arm) {
  if (auto* trigger = _runActionTrigger.Get()) footer ? trigger->EnableTrigger() : trigger->DisableTrigger();
  if (auto* trigger = _armTrigger.Get()) arm ? trigger->EnableTrigger() : trigger->DisableTrigger();
}

void DoorFooterFollower::WaitActivate() {
  FollowDay::WaitActivate();
  // A one-shot arming volume that fired on an earlier day would be gone when it is needed.
  SetTriggersEnabled(false, false);
}

void DoorFooterFollower::DayToday() {
  // The qualified call goes past this class's override, which would switch both triggers off. The
  // day's action then runs at once.
  FollowDay::WaitActivate();
  RunActiveActionDay();
}

void DoorFooterFollower::RunActiveActionDay() {
  // A second run would subscribe OnArm again and reopen a door that may have been locked since.
  if (_isActive) return;
  _isActive = true;
  auto* arm = _armTrigger.Get();
  // A spent arming trigger is treated like a missing one: waiting for it could leave the main
  // trigger disabled, so the follower is armed straight away.
  if (arm && !arm->IsSpent()) {
    arm->RunAction.Subscribe(this, &DoorFooterFollower::OnArm);
    _armSubscribed = true;
    SetTriggersEnabled(false, true);
  } else {
    _isArmed = true;
    SetTriggersEnabled(true, false);
  }
  if (RoomDoorRotation* door = Door()) door->OpenDoorQuiet();
}

void DoorFooterFollower::OnArm() {
  if (auto* arm = _armTrigger.Get()) arm->RunAction.Unsubscribe(this, &DoorFooterFollower::OnArm);
  _armSubscribed = false;
  _isArmed = true;
  if (auto* trigger = _runActionTrigger.Get()) trigger->EnableTrigger();
}

void DoorFooterFollower::OnRunAction() {
  // Dropped on the first run, so the lock and the spawn happen once.
  if (auto* trigger = _runActionTrigger.Get()) trigger->RunAction.Unsubscribe(this, &DoorFooterFollower::OnRunAction);
  _subscribed = false;
  if (RoomDoorRotation* door = Door()) door->LockUpDoor(false);
  np::GameObject* point = _pointForTrigger.Get();
  // The point only lends its position and rotation, so the spawn has to come before the point is
  // destroyed below. Without a prefab the point is destroyed all the same.
  if (_triggerForInfoNeedSleepPrefab && point) {
    np::GameObject* spawned = np::Instantiate(_triggerForInfoNeedSleepPrefab, point->transform().position(),
                                              point->transform().rotation());
    if (auto* trigger = spawned ? spawned->GetComponent<DisposableRunActionTrigger>() : nullptr)
      TriggerSpawned.Raise(*trigger);
    else
      np::Log::Error("DoorFooterFollower on \"", gameObject().name(), "\": _triggerForInfoNeedSleepPrefab has no DisposableRunActionTrigger");
  }
  if (point) np::Destroy(*point);
}

void DoorFooterFollower::RunRemoveActionDay() {
  if (RoomDoorRotation* door = Door()) door->BreakLock();
  if (auto* trigger = _runActionTrigger.Get()) np::Destroy(trigger->gameObject());
  if (auto* arm = _armTrigger.Get()) np::Destroy(arm->gameObject());
  FollowDay::RunRemoveActionDay();
}

}  // namespace nightpaw

using namespace nightpaw;

NP_REGISTER_ABSTRACT(DoorFollowerBase, FollowDay) { type.Field("_door", &DoorFollowerBase::_door); }
NP_REGISTER(DoorOpenFolloverDay, DoorFollowerBase) { type.Field("_onlyUnlockDoor", &DoorOpenFolloverDay::_onlyUnlockDoor); }
NP_REGISTER(AlwaysDoorOpenAfterDay, DoorOpenFolloverDay) {}
NP_REGISTER(DoorCloseFolloverDay, DoorFollowerBase) {
  type.Field("_taskAdapter", &DoorCloseFolloverDay::_taskAdapter).Field("_onlyLockDoor", &DoorCloseFolloverDay::_onlyLockDoor);
}
NP_REGISTER(DoorFooterFollower, DoorFollowerBase) {
  type.Field("_runActionTrigger", &DoorFooterFollower::_runActionTrigger)
      .Field("_triggerForInfoNeedSleepPrefab", &DoorFooterFollower::_triggerForInfoNeedSleepPrefab)
      .Field("_pointForTrigger", &DoorFooterFollower::_pointForTrigger)
      .Field("_armTrigger", &DoorFooterFollower::_armTrigger);
}
