/*
 * Casts a ray from the eyes each frame, stores the item it meets and reports through SeeItem
 * whether that item can be used. Interact casts no ray of its own: it acts on the stored item,
 * either offering it for pick-up or using it in place.
 */
#include "items/hand/eyes_player.hpp"

#include "engine/core/game_object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/registry.hpp"
#include "items/hand/hand_player.hpp"
#include "items/core/item.hpp"
#include "items/core/pick_up_item.hpp"

namespace nightpaw {

void EyesPlayer::Awake() { GetCamera(); }

void EyesPlayer::Start() { SeeItem.Raise(false); }

np::Camera* EyesPlayer::GetCamera() {
  if (!_camera) _camera = GetComponentInChildren<np::Camera>(true);
  return _camera.Get();
}

void EyesPlayer::Update() {
  if (_disableRaycast) return;
  np::RaycastHit hit;
  // Trigger volumes never hide or offer an item: the ray ignores them.
  const bool hitSomething = np::Physics::Raycast(transform().position(), transform().forward(), &hit, _distanceView,
                                                 _layerMask.value, np::QueryTriggerInteraction::Ignore);
  Item* item = nullptr;
  // The ray reaches _distanceView, but an item counts only below _distanceTake: with the defaults
  // 4 and 2, an item hit at 3 is not selected. Only the first hit is examined, so a wall in front
  // hides an item behind it.
  if (hitSomething && hit.distance < _distanceTake && hit.collider) item = hit.collider->gameObject().GetComponent<Item>();
  _item = item;
  // A blocked item stays selected but is reported as false, so listeners treat it like no item.
  SeeItem.Raise(item && !item->IsBlocked());
}

void EyesPlayer::Interact() {
  Item* item = _item.Get();
  if (!item) return;
  if (item->CanPickUp) {
    if (auto* pickUp = dynamic_cast<PickUpItem*>(item)) WantPickUp.Raise(*pickUp);
    return;
  }
  if (!item->TryUseItemHandPlayer(_handPlayer.Get())) FailInteractionItem.Raise(*item);
}

void EyesPlayer::PickUpIt(PickUpItem& item) { WantPickUp.Raise(item); }

void EyesPlayer::ResetItem() {
  _item.Reset();
  SeeItem.Raise(false);
}

IUIItem* EyesPlayer::SelectedUIItem() { return _item.Get(); }

void EyesPlayer::OpenEyes() {
  _disableRaycast = false;
  gameObject().SetActive(true);
}

void EyesPlayer::CloseEyes() {
  _disableRaycast = true;
  gameObject().SetActive(false);
}

}  // namespace nightpaw

using nightpaw::EyesPlayer;
NP_REGISTER(EyesPlayer, PlayerEyes) {
  type.Field("_layerMask", &EyesPlayer::_layerMask)
      .Field("_distanceTake", &EyesPlayer::_distanceTake)
      .Field("_distanceView", &EyesPlayer::_distanceView)
      .Field("_handPlayer", &EyesPlayer::_handPlayer);
}
