/*
 * Ties the pet's stationary points to the player's movements and to a door. The stop trigger
 * sleeps until the pet starts its hold, then releases the pet when the player enters. The door
 * handler runs in stages: hold begins and the door opens, pet enters and it closes, player enters
 * and it locks with the key task added. Reaching day 3 can cut that sequence short through
 * TryPassTasker(). The subscription flags record which listeners are still attached, so that
 * teardown detaches just those.
 */
#include "days/pet_doors.hpp"

#include "days/room_triggers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/scene/registry.hpp"
#include "items/doors/door.hpp"
#include "pet/cat_points.hpp"
#include "player/day_cycle.hpp"
#include "session/game_session_data.hpp"

namespace nightpaw {

void StopHolderCatPetTrigger::Awake() {
  // The volume starts disabled, so a player who walks through before the pet has arrived does not
  // use up the trigger.
  if (auto* box = GetComponent<np::BoxCollider>()) box->SetEnabled(false);
  if (auto* hold = _stationaryCatPetPoint.Get()) {
    hold->ActivateStationaryPosition.Subscribe(this, &StopHolderCatPetTrigger::OnActivateStationaryPosition);
    _subscribed = true;
  }
}

void StopHolderCatPetTrigger::OnDestroy() {
  if (auto* hold = _stationaryCatPetPoint.Get(); hold && _subscribed)
    hold->ActivateStationaryPosition.Unsubscribe(this, &StopHolderCatPetTrigger::OnActivateStationaryPosition);
}

void StopHolderCatPetTrigger::OnActivateStationaryPosition() {
  if (auto* hold = _stationaryCatPetPoint.Get())
    hold->ActivateStationaryPosition.Unsubscribe(this, &StopHolderCatPetTrigger::OnActivateStationaryPosition);
  _subscribed = false;
  // The flag must be set before the volume is enabled, because a player already inside is reported
  // then and OnTriggerEnter() would otherwise ignore the report.
  _isWorkTrigger = true;
  // Enabling the volume reports a player already standing inside it.
  if (auto* box = GetComponent<np::BoxCollider>()) box->SetEnabled(true);
}

void StopHolderCatPetTrigger::OnTriggerEnter(np::Collider& other) {
  if (!_isWorkTrigger || !FindBrainPlayer(other)) return;
  // Cleared before the pet is released and listeners are told, so another entry during those calls
  // cannot run the action twice.
  _isWorkTrigger = false;
  if (auto* hold = _stationaryCatPetPoint.Get()) hold->StopHold();
  RunAction.Raise();
  RemoveAfterUse();
}

void StopHolderCatPetTrigger::RemoveAfterUse() {
  if (_canRemoveGOAfterUsedOfTrigger) {
    // Deactivated first so the object stops taking part at once, without waiting for its
    // destruction to be carried out.
    gameObject().SetActive(false);
    np::Destroy(gameObject());
    return;
  }
  // When the object must stay, the volume and this component are removed separately.
  if (auto* box = GetComponent<np::BoxCollider>()) np::Destroy(box);
  np::Destroy(this);
}

// Leaves the collider enabled in the scene for other uses; only the reaction to the pet's hold
// ends.
void StopHolderCatPetWithoutRemoved::RemoveAfterUse() { np::Destroy(this); }

Tasker* DoorCatPetHandler::KeysTasker() {
  auto* adapter = _keysBanchTaskAdapter.Get();
  return adapter ? adapter->GetTasker() : nullptr;
}

bool DoorCatPetHandler::IsDoneForUse() {
  if (_catOpenDoor) return true;
  // Before the pet has opened the door, the key's own condition decides. A missing adapter or
  // tasker counts as not done.
  Tasker* keys = KeysTasker();
  return keys && keys->IsDoneForUse();
}

std::string DoorCatPetHandler::GetTask() {
  Tasker* keys = KeysTasker();
  return keys ? keys->GetTask() : std::string();
}

void DoorCatPetHandler::Start() {
  _door = GetComponent<RoomDoorRotation>();
  // A scene that starts on day 3 or later retires the handler here, so it never listens to the day
  // or to the pet.
  if (TryPassTasker()) return;
  if (auto* days = _daysManager.Get()) {
    days->NextDay.Subscribe(this, &DoorCatPetHandler::OnNextDay);
    _daySubscribed = true;
  }
  if (auto* hold = _stationaryCatPetPoint.Get()) {
    hold->ActivateStationaryPosition.Subscribe(this, &DoorCatPetHandler::OnHold);
    _holdSubscribed = true;
  }
}

void DoorCatPetHandler::OnDestroy() {
  StopListeningHold();
  if (auto* days = _daysManager.Get(); days && _daySubscribed) days->NextDay.Unsubscribe(this, &DoorCatPetHandler::OnNextDay);
  if (auto* trigger = _triggerCloseDoor.Get()) {
    trigger->CatEnterRoom.Unsubscribe(this, &DoorCatPetHandler::OnCatEnterRoom);
    trigger->PlayerEnterRoom.Unsubscribe(this, &DoorCatPetHandler::OnPlayerEnterRoom);
  }
}

void DoorCatPetHandler::StopListeningHold() {
  if (auto* hold = _stationaryCatPetPoint.Get(); hold && _holdSubscribed)
    hold->ActivateStationaryPosition.Unsubscribe(this, &DoorCatPetHandler::OnHold);
  _holdSubscribed = false;
}

// Safe to call repeatedly: once retired it answers true without touching the door, so the key task
// is not added again. On day 2 it answers false and changes nothing; on day 3 it retires.
bool DoorCatPetHandler::TryPassTasker() {
  if (_retired) return true;
  if (GameSessionData::CurrentDay < 3) return false;
  // Skipped when the pet has already gone in. The close trigger must then survive, because
  // OnPlayerEnterRoom() still has to add the key task and lock the door.
  if (!_catOpenDoor) {
    StopListeningHold();
    if (auto* trigger = _triggerCloseDoor.Get()) trigger->Remove();
    if (auto* door = _door.Get()) door->AddTask(_keysBanchTaskAdapter.Get());
  }
  // From here on IsDoneForUse() answers true whatever the state of the key, leaving the key to the
  // task added to the door.
  _catOpenDoor = true;
  _retired = true;
  return true;
}

// The handler stops listening to the day only once it has retired (the pet may reach the door on
// any early day).
void DoorCatPetHandler::OnNextDay() {
  if (!TryPassTasker()) return;
  if (auto* days = _daysManager.Get()) days->NextDay.Unsubscribe(this, &DoorCatPetHandler::OnNextDay);
  _daySubscribed = false;
}

void DoorCatPetHandler::OnHold() {
  StopListeningHold();
  if (auto* door = _door.Get()) {
    door->OpenDoor();  // at once, or as soon as the door can turn
    door->UnLockDoor();
  }
  if (auto* trigger = _triggerCloseDoor.Get()) {
    // Subscribed before the trigger is activated, so an entry reported during activation would not
    // be missed.
    trigger->CatEnterRoom.Subscribe(this, &DoorCatPetHandler::OnCatEnterRoom);
    trigger->ActivateTrigger();
  }
}

void DoorCatPetHandler::OnCatEnterRoom() {
  auto* trigger = _triggerCloseDoor.Get();
  if (trigger) {
    trigger->CatEnterRoom.Unsubscribe(this, &DoorCatPetHandler::OnCatEnterRoom);
    // The trigger now waits for the player instead of the pet. The door is closed below but not
    // locked, so the player can still follow.
    trigger->PlayerEnterRoom.Subscribe(this, &DoorCatPetHandler::OnPlayerEnterRoom);
  }
  if (auto* door = _door.Get()) door->CloseDoor();
  _catOpenDoor = true;
}

void DoorCatPetHandler::OnPlayerEnterRoom() {
  if (auto* trigger = _triggerCloseDoor.Get()) trigger->PlayerEnterRoom.Unsubscribe(this, &DoorCatPetHandler::OnPlayerEnterRoom);
  if (auto* days = _daysManager.Get(); days && _daySubscribed) days->NextDay.Unsubscribe(this, &DoorCatPetHandler::OnNextDay);
  _daySubscribed = false;
  // Retiring here, possibly before day 3, keeps a later TryPassTasker() from adding the key task a
  // second time.
  _retired = true;
  if (auto* door = _door.Get()) {
    door->CloseDoor();
    // Locked again behind the player: from now on only the key bunch opens it.
    door->AddTask(_keysBanchTaskAdapter.Get());
    door->LockDoor();
  }
  if (auto* trigger = _triggerCloseDoor.Get()) trigger->Remove();
}

}  // namespace nightpaw

using namespace nightpaw;

NP_REGISTER(StopHolderCatPetTrigger, TriggerEventer) {
  type.Field("_stationaryCatPetPoint", &StopHolderCatPetTrigger::_stationaryCatPetPoint)
      .Field("_canRemoveGOAfterUsedOfTrigger", &StopHolderCatPetTrigger::_canRemoveGOAfterUsedOfTrigger);
}
NP_REGISTER(StopHolderCatPetWithoutRemoved, StopHolderCatPetTrigger) {}
NP_REGISTER(DoorCatPetHandler, Component) {
  type.Field("_keysBanchTaskAdapter", &DoorCatPetHandler::_keysBanchTaskAdapter)
      .Field("_daysManager", &DoorCatPetHandler::_daysManager)
      .Field("_stationaryCatPetPoint", &DoorCatPetHandler::_stationaryCatPetPoint)
      .Field("_triggerCloseDoor", &DoorCatPetHandler::_triggerCloseDoor);
}
