/*
 * Keeps a room's box collider off until ActivateTrigger, then announces the first pet and the
 * first player to enter, each once through its own flag, until Remove takes the whole object away.
 */
#include "days/room_triggers.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/scene/registry.hpp"
#include "pet/cat_pet.hpp"

namespace nightpaw {

void TriggerCloseDoor::Awake() {
  if (auto* box = GetComponent<np::BoxCollider>()) box->SetEnabled(false);
}

void TriggerCloseDoor::ActivateTrigger() {
  if (auto* box = GetComponent<np::BoxCollider>()) box->SetEnabled(true);
  _isWorkTrigger = true;
}

void TriggerCloseDoor::OnTriggerEnter(np::Collider& other) {
  if (!_isWorkTrigger) return;
  if (other.gameObject().GetComponentInParent<CatPet>()) {
    // A pet that comes back ends here and never reaches the player test.
    if (_catCrossTrigger) return;
    _catCrossTrigger = true;
    CatEnterRoom.Raise();
    return;
  }
  if (!FindBrainPlayer(other) || _playerCrossTrigger) return;
  // PlayerCrossTrigger() still answers false during RunAction and true by PlayerEnterRoom.
  RunAction.Raise();
  _playerCrossTrigger = true;
  PlayerEnterRoom.Raise();
}

void TriggerCloseDoor::Remove() {
  if (_isTriggerRemove) return;
  _isTriggerRemove = true;
  // Listeners are told while the object is still active.
  TriggerRemoved.Raise();
  gameObject().SetActive(false);
  np::Destroy(gameObject());
}

}  // namespace nightpaw

using nightpaw::TriggerCloseDoor;
NP_REGISTER(TriggerCloseDoor, TriggerEventer) {
  type.Operation("ActivateTrigger", &TriggerCloseDoor::ActivateTrigger).Operation("Remove", &TriggerCloseDoor::Remove);
}
