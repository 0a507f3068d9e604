#include "days/toy_stoppers.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/scene/registry.hpp"

namespace nightpaw {

bool ToyStopper::CheckToyItem(ToyItem* toy) { return dynamic_cast<ToyMouseItem*>(toy) != nullptr; }

void ToyStopper::DiactivateTrigger() {
  if (_removed) return;
  _removed = true;
  UnSignTriggers.Raise(*this);
  np::Destroy(this);
}

// Only a mouse driving along the floor halts here: one carried through the zone stays in the hand,
// and one thrown through it still lands and calls the pet.
void ToyStopper::OnTriggerEnter(np::Collider& other) {
  if (_removed) return;
  auto* mouse = other.gameObject().GetComponentInParent<ToyMouseItem>();
  if (!mouse) return;
  if (!_toyMouseItem) _toyMouseItem = mouse;
  if (mouse->IsMoving()) mouse->StopDrive();
}

}  // namespace nightpaw

using namespace nightpaw;

NP_REGISTER(ToyStopper, ToyTriggerController) {}
