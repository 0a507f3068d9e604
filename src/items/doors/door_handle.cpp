#include "items/doors/door_handle.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/scene/registry.hpp"

namespace nightpaw {

void DoorHandleItem::ActivatePlaceFunctionally() {
  if (auto* body = GetComponent<np::Rigidbody>()) np::Destroy(body);
  if (auto* box = GetComponent<np::BoxCollider>()) np::Destroy(box);
  np::Destroy(this);
}

void DoorHandleTaker::TakingAwayUseItem() {
  TakingAwayItem::TakingAwayUseItem();
  // The taker stays as the door's task (done from now on) but is no longer something to look at.
  if (auto* box = GetComponent<np::BoxCollider>()) np::Destroy(box);
}

}  // namespace nightpaw

using namespace nightpaw;

NP_REGISTER(DoorHandleItem, MovedPickUpTaskItem) {}
NP_REGISTER(DoorHandleTaker, TakingAwayItem) { type.Field("_taskKey", &DoorHandleTaker::_taskKey); }
