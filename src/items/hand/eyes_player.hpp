// The player's eyes: the view that carries the player's camera and picks, every frame, the one
// item in the centre of view within reach. The use request either hands a pick-up item to the
// hand or tries to operate the item in place.
#pragma once
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/scene/layers.hpp"
#include "player/player_eyes.hpp"
#include "ui/ui_interfaces.hpp"

namespace np {
class Camera;
}

namespace nightpaw {

class HandPlayer;
class Item;
class PickUpItem;

class EyesPlayer : public PlayerEyes, public IItemSight {
 public:
  // SeeItem (every frame: an unblocked item in reach) and FailInteractionItem (a refused use)
  // come from IItemSight.
  np::Event<PickUpItem&> WantPickUp;

  np::LayerMask _layerMask{np::Layers::kAll};
  float _distanceTake = 2.0f;
  float _distanceView = 4.0f;
  np::Ref<HandPlayer> _handPlayer;

  // The use request (the hand button, the use key).
  void Interact();
  // Containers that hand their content to the player go through the same taking rules.
  void PickUpIt(PickUpItem& item);
  void OpenEyes() override;
  void CloseEyes() override;
  bool IsClosed() const { return _disableRaycast; }
  Item* GetSightItem() const { return _item.Get(); }
  void ResetItem();
  IUIItem* SelectedUIItem() override;
  // The camera on the eye object (or below it), found once.
  np::Camera* GetCamera() override;

  void Awake() override;
  void Start() override;
  void Update() override;

 protected:
  bool _disableRaycast = false;

 private:
  np::Ref<Item> _item;
  np::Ref<np::Camera> _camera;
};

}  // namespace nightpaw
