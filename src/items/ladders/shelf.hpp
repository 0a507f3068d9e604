// The shelf the cat knocks over when it first enters the storage room (day 2): it lies across the
// way until the player lifts it back with energy. From day 3 on it is only decoration.
#pragma once
#include "player/energy_spender.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/core/event.hpp"
#include "engine/core/types.hpp"
#include "engine/scene/field_types.hpp"
#include "items/core/item.hpp"

namespace np {
class BoxCollider;
class GameObject;
}  // namespace np

namespace nightpaw {

// A room's entry trigger as the items see it (the days' TriggerCloseDoor implements it).
class IRoomEntryTrigger {
 public:
  virtual ~IRoomEntryTrigger() = default;
  np::Event<> CatEnterRoom;
  np::Event<> TriggerRemoved;
};

class ShelfObstacleItem : public InteractiveItem {
 public:
  np::Ref<IRoomEntryTrigger> _triggerCloseDoor;
  np::Ref<np::GameObject> _transformDragPosition;
  np::AssetRef<np::AudioClip> _audioClipDrag;
  np::Ref<IEnergySpender> _energyController;
  float _energyForDraging = 0;
  np::Ref<np::BoxCollider> _boxCollider;     // this object's by default

  bool IsInPlace() const { return _isInPlace; }
  void UseItem() override;
  // Starts the drag back without asking for energy.
  void DragPlacePoint();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  IRoomEntryTrigger* Trigger() const;
  void OnCatEnterRoom();
  void OnTriggerRemoved();
  void RemoveForGood();
  void ScaleWidth(float factor);
  np::Routine Drag();

  np::Vec3 _defaultPosition{0};
  bool _isNeedRemoveFlag = false;
  bool _isInPlace = true;
  bool _isDragging = false;
};

}  // namespace nightpaw
