// TriggerCloseDoor: the volume inside a room's door that notices the pet's first entry and then the
// player's (the storage room's pet door and the fallen shelf listen to it).
#pragma once
#include "days/triggers.hpp"
#include "items/core/item_interfaces.hpp"
#include "items/ladders/shelf.hpp"

namespace nightpaw {

class TriggerCloseDoor : public TriggerEventer, public IRoomEntryTrigger, public IPlayerRoomTrigger {
 public:
  // CatEnterRoom and TriggerRemoved come from IRoomEntryTrigger, PlayerEnterRoom (the cupboard
  // that jumps aside listens to it) from IPlayerRoomTrigger.

  bool CatCrossTrigger() const { return _catCrossTrigger; }
  bool PlayerCrossTrigger() const { return _playerCrossTrigger; }
  // Enables the volume and starts noticing.
  void ActivateTrigger();
  // Acts once: tells its listeners, then goes.
  void Remove();

  void OnTriggerEnter(np::Collider& other) override;

 protected:
  void Awake() override;

 private:
  bool _isWorkTrigger = false;
  bool _catCrossTrigger = false;
  bool _playerCrossTrigger = false;
  bool _isTriggerRemove = false;
};

}  // namespace nightpaw
