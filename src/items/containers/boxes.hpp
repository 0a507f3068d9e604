// Boxes and furniture: delivered parcels and their opened packages, paper boxes of energy items,
// the cover over a hidden item, the wooden box broken for its bonus, the cupboard that jumps in
// front of a door, and furniture dragged aside.
#pragma once
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/types.hpp"
#include "engine/scene/field_types.hpp"
#include "engine/scene/layers.hpp"
#include "items/core/item.hpp"
#include "items/core/item_interfaces.hpp"

namespace nightpaw {

class EyesPlayer;

// Marks the closed model of a parcel.
class ClosedPackItem : public np::Component {};

// An emptied package: thrown away with one use.
class OpenPackItem : public DisposableItem {
 public:
  np::AssetRef<np::AudioClip> _audioClipTrashBox;
  np::Ref<nightpaw::GameController> GameController;
  void ExecuteAction() override;
};

// A delivered parcel that unpacks its product.
class ClosedBox : public DisposableItem {
 public:
  np::Event<Item*> Unpack;
  np::Ref<nightpaw::ClosedPackItem> ClosedPackItem;
  np::TemplateRef OpenPackPrefab;
  np::TemplateRef ItemPrefab;
  np::Ref<nightpaw::GameController> GameController;
  np::AssetRef<np::AudioClip> AudioClipUnPack;
  np::Ref<EyesPlayer> _eyesPlayer;

  bool IsEmptyBox() const { return _isEmpty; }
  Item* UnpackedItem() const { return _item.Get(); }
  void OnExitRoom();

  void ExecuteAction() override;
  void EndUsedItem() override;
  virtual Item* GetItem();
  virtual void NotPicableItemAction() {}

 protected:
  void Awake() override;
  np::Ref<Item> _item;
  np::Ref<OpenPackItem> _openPackItem;
  bool _isEmpty = false;
};

// The pet's parcel: the pet itself (already in the scene) comes out of it.
class CatCloseBox : public ClosedBox {
 public:
  np::Ref<np::GameObject> _catObject;
  Item* GetItem() override;
};

// The model shown once a paper box is open.
class OpenBoxSurprice : public np::Component {
 public:
  void OpenBox();

 protected:
  void Awake() override { gameObject().SetActive(false); }
};

// Marks the closed model of a paper box.
class ClosedBoxRender : public np::Component {};

// A paper box holding several energy items; thrown away once they are all taken.
class PapperBoxItem : public DisposableItem {
 public:
  np::Event<PapperBoxItem&> BoxEmpty;
  np::Ref<OpenBoxSurprice> _openPack;
  np::AssetRef<np::AudioClip> _audioClipUnPack;
  np::Ref<ClosedBoxRender> _closedBoxRender;
  np::LayerMask _ignoreLayerMask;

  bool TryUseItemHandPlayer(HandPlayer* hand) override;
  void UseItem() override;
  void ExecuteAction() override {}
  int CountItems() const { return _countItems; }
  float GetHeight();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnTakenFromBox(IBoxEntry& entry);
  void EmptyBox();
  std::vector<IBoxEntry*> _entityItems;
  std::vector<np::Ref<np::Component>> _entityRefs;
  int _layerDefault = 0;
  int _layerIgnore = -1;
  int _countItems = 0;
  np::Ref<HandPlayer> _handPlayer;
};

// A cover over a hidden item.
class BoxHider : public DisposableItem {
 public:
  np::Ref<np::GameObject> _hiddenItem;
  void ExecuteAction() override;
  // Hides the covered item; the cover itself goes too when `hideSelf`, else it shows.
  void Hide(bool hideSelf);
};

// A wooden box broken for the bonus inside.
class BoxItem : public RequireInteractiveItem {
 public:
  np::TemplateRef _bonusItem;
  np::AssetRef<np::AudioClip> _audioClipBreak;
  float _energyForCrash = 0;
  np::Ref<IEnergySpender> _energyController;
  void UseItem() override;
};

// A cupboard that jumps in front of the door when the player walks in, and is pushed back.
class CupBoardDrawer : public InteractiveItem, public Tasker {
 public:
  np::Ref<IPlayerRoomTrigger> _triggerCloseDoor;
  np::Ref<np::GameObject> _transformDragPosition;
  np::Ref<nightpaw::GameController> _gameController;
  np::AssetRef<np::AudioClip> _audioClipDrag;
  np::Ref<IEnergySpender> _energyController;
  float _energyForDraging = 0;
  TextKey _taskKey;

  bool IsInPlace() const { return _isInPlace; }
  void UseItem() override;
  bool IsDoneForUse() override { return _isInPlace; }
  std::string GetTask() override { return _taskKey; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnPlayerEnterRoom();
  np::Routine DragBack();
  void PlayDrag();
  np::Vec3 _placePoint{0};
  bool _isInPlace = true;
  bool _moved = false;
};

// Furniture dragged aside to its target point.
class FurnitureDraggerItem : public RequireInteractiveItem {
 public:
  np::Ref<np::GameObject> _targetPoint;
  np::AssetRef<np::AudioClip> _audioClipDrag;
  np::Ref<IEnergySpender> _energyController;
  float _energyForDraging = 0;

  void UseItem() override;
  virtual void ActionAfterMove();

 private:
  np::Routine Drag();
};

}  // namespace nightpaw
