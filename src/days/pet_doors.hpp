// The scene pieces that work with the pet's hold points: the trigger that lets the pet go on when
// the player comes near, and the storage-room door that opens for the pet on the early days and
// locks again behind the player.
#pragma once
#include "days/triggers.hpp"
#include "engine/core/object.hpp"
#include "items/core/tasker.hpp"

namespace nightpaw {

class DayCycle;
class RoomDoorRotation;
class StationaryCatPetPoint;
class TriggerCloseDoor;

// Releases the pet's hold when the player walks into its volume (the volume notices nothing until
// the pet has started that hold).
class StopHolderCatPetTrigger : public TriggerEventer {
 public:
  np::Ref<StationaryCatPetPoint> _stationaryCatPetPoint;
  bool _canRemoveGOAfterUsedOfTrigger = true;

  bool IsWorking() const { return _isWorkTrigger; }
  void OnTriggerEnter(np::Collider& other) override;

 protected:
  void Awake() override;
  void OnDestroy() override;
  virtual void RemoveAfterUse();

 private:
  void OnActivateStationaryPosition();
  bool _isWorkTrigger = false;
  bool _subscribed = false;
};

// The same, but only the component goes after use; the volume stays.
class StopHolderCatPetWithoutRemoved : public StopHolderCatPetTrigger {
 protected:
  void RemoveAfterUse() override;
};

class DoorCatPetHandler : public np::Component, public Tasker {
 public:
  np::Ref<TaskAdapter> _keysBanchTaskAdapter;
  np::Ref<DayCycle> _daysManager;
  np::Ref<StationaryCatPetPoint> _stationaryCatPetPoint;
  np::Ref<TriggerCloseDoor> _triggerCloseDoor;

  // The pet has opened the door (or the handler has retired); the key bunch opens it as well.
  bool IsDoneForUse() override;
  std::string GetTask() override;
  // From day 3 on the door is an ordinary locked door: answers whether the handler has retired.
  bool TryPassTasker();
  bool CatOpenDoor() const { return _catOpenDoor; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnNextDay();
  void OnHold();
  void OnCatEnterRoom();
  void OnPlayerEnterRoom();
  void StopListeningHold();
  Tasker* KeysTasker();
  np::Ref<RoomDoorRotation> _door;
  bool _catOpenDoor = false;
  bool _retired = false;
  bool _holdSubscribed = false;
  bool _daySubscribed = false;
};

}  // namespace nightpaw
